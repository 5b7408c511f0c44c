/*
 * Enters the UI component types in the given registry; Graphic, the base class of Text, goes in
 * through RegisterBase instead of Register.
 */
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

void RegisterUiComponents(Registry& registry) {
    registry.Register<Canvas>();
    registry.Register<RectTransform>();
    registry.Register<CanvasGroup>();
    registry.RegisterBase<Graphic>();
    registry.Register<Image>();
    registry.Register<Text>();
    registry.Register<Button>();
    registry.Register<PointerArea>();
}

} // namespace eng
