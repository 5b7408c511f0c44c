// Makes the UI components known to content by their type names.
#pragma once

namespace eng {

class ComponentRegistry;

// "Canvas", "RectTransform", "CanvasGroup", "Image", "Text", "Button", "PointerArea".
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace eng
