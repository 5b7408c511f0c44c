// Forwards the pointer events of its object to listeners and to wired scene calls. Put it with a
// transparent, stretched Image to make a touch area (the floating joystick's full-screen area).
#pragma once
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace eng {

class PointerArea : public Component,
                    public PointerDownHandler,
                    public PointerUpHandler,
                    public PointerClickHandler,
                    public DragHandler {
public:
    Event<const PointerEvent&> onPointerDown;
    Event<const PointerEvent&> onPointerUp;
    Event<const PointerEvent&> onClick;
    Event<const PointerEvent&> onDrag;
    WiredCallList pointerDownCalls; // "OnPointerDown"
    WiredCallList pointerUpCalls;   // "OnPointerUp"
    WiredCallList clickCalls;       // "OnClick"

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Fields(FieldVisitor& v) override;
};

} // namespace eng
