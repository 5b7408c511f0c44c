/*
 * At start each effect's rotation is stored relative to this object's yaw; every late update
 * multiplies it by the current yaw again.
 */
#include "game/ui/WaveParticleHandler.h"

#include "engine/core/GameObject.h"
#include "game/ui/ParticleRotator.h"

namespace game {

void WaveParticleHandler::Fields(eng::FieldVisitor& v) {
    eng::FieldRefList(v, "Particles", Particles);
}

void WaveParticleHandler::OnStart() {
    const glm::quat heading = glm::inverse(YawRotation(YawDegrees(Object().Rotation())));
    relative_.clear();
    for (const auto& ref : Particles) {
        const eng::ParticleEffect* p = ref.Get();
        // A missing effect still gets an identity entry, so that indices in relative_ keep
        // matching those in Particles.
        relative_.push_back(p ? heading * p->Object().Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void WaveParticleHandler::OnLateUpdate() {
    const glm::quat heading = YawRotation(YawDegrees(Object().Rotation()));
    for (size_t i = 0; i < Particles.size() && i < relative_.size(); ++i)
        if (eng::ParticleEffect* p = Particles[i].Get())
            p->Object().SetRotation(glm::normalize(heading * relative_[i]));
}

} // namespace game
