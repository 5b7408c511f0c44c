#include "engine/ui/UiRegistration.h"

#include "engine/content/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<PointerArea>("PointerArea");
}

} // namespace eng
