/*
 * Keeps an effect facing with Target by splitting off yaw: Capture stores the pose left after
 * Target's yaw is removed, and each late update puts the current yaw back in front of it.
 */
#include "game/ui/ParticleRotator.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/math/Math.h"

namespace game {

float YawDegrees(const glm::quat& rotation) {
    glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    // Looking straight up or down, the right axis still tells the heading.
    if (f.x * f.x + f.z * f.z < 1e-8f) {
        const glm::vec3 r = rotation * glm::vec3(1, 0, 0);
        return glm::degrees(std::atan2(-r.z, r.x));
    }
    return glm::degrees(std::atan2(f.x, f.z));
}

glm::quat YawRotation(float degrees) {
    return eng::AngleAxisDegrees(degrees, {0, 1, 0});
}

void ParticleRotator::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Target", Target);
}

void ParticleRotator::OnStart() {
    if (!Target && Object().Parent()) Target = Object().Parent();
    Capture();
}

void ParticleRotator::Capture() {
    const eng::GameObject* t = Target.Get();
    if (!t) return;
    // With yaws only, Target at 30 and the effect at 50 store 20; Target turning to 90 then gives
    // 110.
    relative_ = glm::inverse(YawRotation(YawDegrees(t->Rotation()))) * Object().Rotation();
    captured_ = true;
}

void ParticleRotator::OnLateUpdate() {
    const eng::GameObject* t = Target.Get();
    if (!t || !captured_) return;
    Object().SetRotation(glm::normalize(YawRotation(YawDegrees(t->Rotation())) * relative_));
}

void ParticleRotator::Bind(eng::TypeBinder<ParticleRotator>& b) {
    b.Op("Capture", &ParticleRotator::Capture);
}

} // namespace game
