/*
 * Hands each pointer event to code listeners first and then, for press, release and click, runs
 * the wired calls, which aren't given the event; drags reach listeners only.
 */
#include "engine/ui/PointerArea.h"

namespace eng {

void PointerArea::OnPointerDown(const PointerEvent& e) {
    onPointerDown.Invoke(e);
    pointerDownCalls.Invoke();
}

void PointerArea::OnPointerUp(const PointerEvent& e) {
    onPointerUp.Invoke(e);
    pointerUpCalls.Invoke();
}

void PointerArea::OnPointerClick(const PointerEvent& e) {
    onClick.Invoke(e);
    clickCalls.Invoke();
}

void PointerArea::OnDrag(const PointerEvent& e) {
    onDrag.Invoke(e);
}

void PointerArea::Fields(FieldVisitor& v) {
    pointerDownCalls.Fields(v, "OnPointerDown");
    pointerUpCalls.Fields(v, "OnPointerUp");
    clickCalls.Fields(v, "OnClick");
}

} // namespace eng
