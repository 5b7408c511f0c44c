// A pooled particle effect. Unlike other pooled instances it is free from its creation on and
// returns through Finish() (stop, then free), not by being hidden. The effect itself is data: the
// `Particle` component is told "Play" and "Stop" through its registered operations.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "game/core/PooledComponent.h"

namespace eng {
class GameObject;
}

namespace game {

class ParticlePool : public PooledComponent {
public:
    static void Bind(eng::TypeBinder<ParticlePool>& b);
    eng::Ref<eng::Component> Particle;
    float ParticleDuration = 1.0f;

    // Takes an instance of the template (shown), scales it uniformly by `size`, puts it at `pos`
    // and plays it; with `Auto` it finishes after ParticleDuration.
    static ParticlePool* Play(const std::string& templateName, const glm::vec3& pos, float size, bool Auto);
    void PlayOneTimeUse();
    void Attach(eng::GameObject* target);
    void SetForward(const glm::vec3& Direction);
    void Finish();
    bool IsPlaying() const { return playing_; }
    Pool* pool() const { return GetPool(); }

    void Fields(eng::FieldVisitor& v) override;
    void OnDisable() override {}

protected:
    void Park() override { NotifyFree(); }

private:
    void StartPlaying();
    bool playing_ = false;
};

} // namespace game
