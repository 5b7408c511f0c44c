/*
 * Lets a pointer click through only if the button, its component state and the groups above it
 * allow it, then calls code listeners before wired scene calls.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupStateOf(Object()).interactable;
}

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
    onClickCalls.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::Fields(FieldVisitor& v) {
    v.Value("Interactable", interactable);
    onClickCalls.Fields(v, "OnClick");
}

} // namespace eng
