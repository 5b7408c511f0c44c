// The floating joystick graphic: a base that is put under the finger, a knob that chases the
// finger inside the base, and a glow turned toward the knob. Positions given to it are screen
// pixels; it works in the units of its canvas.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
class RectTransform;
}

namespace game {

class JoyPad : public eng::Component {
public:
    eng::Ref<eng::RectTransform> RectT; // the base (its own rectangle)
    eng::Ref<eng::RectTransform> Handle;
    eng::Ref<eng::GameObject> Glow;
    float HandleRange = 0.0f; // half the base width minus half the knob width
    float HandleFollowSpeed = 35.0f;
    bool Follow = true;

    // Puts the base under `screenPoint` with the knob centred.
    void SetPosition(glm::vec2 screenPoint);
    // Moves the knob (and, with Follow, the base) toward `screenPoint` for this frame; gives
    // ScreenPosition() as it is afterwards.
    glm::vec2 SetHandlePosition(glm::vec2 screenPoint);
    void Reset();
    void SetFollow() { Follow = !Follow; }
    glm::vec2 Pos() const; // the base's anchored position
    // The base's pivot in screen pixels.
    glm::vec2 ScreenPosition() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;

private:
    glm::vec2 ToCanvas(glm::vec2 screenPoint) const;
};

} // namespace game
