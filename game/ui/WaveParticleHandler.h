// Turns a set of particle effects (the waves around a boat) with this object's yaw: each effect
// keeps the pose it had at start relative to this object's heading and ignores its pitch and roll.
#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/render/ParticleEffect.h"

namespace game {

class WaveParticleHandler : public eng::Component {
public:
    std::vector<eng::Ref<eng::ParticleEffect>> Particles;

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    std::vector<glm::quat> relative_; // per effect, captured at start
};

} // namespace game
