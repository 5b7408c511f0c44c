// What UI components implement to receive the pointer. A press hits the topmost graphic under the
// pointer; each kind of event then goes to the nearest object, from the hit upwards, that has an
// enabled component implementing that kind. See docs/ui-model.md for the routing order.
#pragma once
#include <glm/glm.hpp>

namespace eng {

class GameObject;

struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};      // screen pixels, origin bottom left
    glm::vec2 pressPosition{0.0f}; // where this press started
    glm::vec2 delta{0.0f};         // since the previous drag event of this press
    GameObject* hit = nullptr;     // the graphic under the pointer (may be null on release)
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};

// Receives the release of a press that started on this object, wherever the release happens.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

// A click: pressed and released over the same click handler.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

// Drags start once the pointer travels `UiSystem::dragThreshold` pixels from the press.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent& e) = 0;
    virtual void OnEndDrag(const PointerEvent&) {}
};

} // namespace eng
