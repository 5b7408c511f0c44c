// Keeps a UI element of a screen-space canvas over a world target: the element's pivot goes to the
// target's viewport point (of its position + WorldOffset) moved by ViewportOffset, every late
// update. While the point is behind the camera the element stays where it was.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class OnScreenFollower : public eng::Component {
public:
    static void Bind(eng::TypeBinder<OnScreenFollower>& b);
    eng::Ref<eng::GameObject> Target;
    glm::vec3 WorldOffset{0.0f};
    glm::vec2 ViewportOffset{0.0f};

    // Follows `target` from now on and places the element at once.
    void SetTarget(eng::GameObject* target);
    // Places the element now; false (and no move) without a target, a main camera or a
    // screen-space canvas, or while the point is behind the camera.
    bool Follow();

    void Fields(eng::FieldVisitor& v) override;
    void OnLateUpdate() override { Follow(); }
};

} // namespace game
