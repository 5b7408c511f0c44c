/*
 * Each time it is enabled, turns the object by the opposite of its parent's yaw: a parent facing
 * 90 degrees gives a local -90.
 */
#include "game/player/RotationStabler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace game {

void RotationStabler::OnEnable() {
    eng::GameObject* parent = Object().Parent();
    if (!parent) return;
    const glm::vec3 forward = parent->Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    Object().SetLocalRotation(eng::AngleAxisDegrees(-yaw, {0.0f, 1.0f, 0.0f}));
}

} // namespace game
