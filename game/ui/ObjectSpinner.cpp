#include "game/ui/ObjectSpinner.h"

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace game {

void ObjectSpinner::Fields(eng::FieldVisitor& v) {
    v.Value("AngularVelocity", AngularVelocity);
    v.Value("WorldSpace", WorldSpace);
}

void ObjectSpinner::OnUpdate() {
    const float rate = glm::length(AngularVelocity);
    const float dt = GetEngine().GetTime().delta;
    if (!(rate > 0.0f) || dt <= 0.0f) return;
    // One turn about the velocity's axis, so a velocity on several axes is still a steady spin.
    const glm::quat step = eng::AngleAxisDegrees(rate * dt, AngularVelocity / rate);
    eng::GameObject& o = Object();
    if (WorldSpace)
        o.SetRotation(glm::normalize(step * o.Rotation()));
    else
        o.SetLocalRotation(glm::normalize(o.LocalRotation() * step));
}

} // namespace game
