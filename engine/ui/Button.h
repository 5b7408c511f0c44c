// A clickable element. A click on a button that is not interactable (its own flag, its enabled
// flag, or a canvas group above it) does nothing. Scene content wires calls to "OnClick".
#pragma once
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class Button : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    Event<> onClick;
    WiredCallList onClickCalls;

    bool IsInteractable() const;
    // Runs the click as the pointer does: listeners first, then the wired calls.
    void Click();

    void OnPointerClick(const PointerEvent& e) override;
    void Fields(FieldVisitor& v) override;
};

} // namespace eng
