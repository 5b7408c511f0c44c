// Makes the UI components known to content by their type names.
#pragma once

namespace eng {

class Registry;

// "Canvas", "RectTransform", "CanvasGroup", "Image", "Text", "Button", "PointerArea".
void RegisterUiComponents(Registry& registry);

} // namespace eng
