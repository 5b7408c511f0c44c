// A particle effect as data: it plays for `duration` seconds of game time (or loops), and each
// particle lives `lifetime` seconds. Nothing is simulated per frame: the state follows from the
// time since Play, so headless runs see it stop playing at the right moment for free, and the
// renderer asks for the live particles with ForEachParticle.
#pragma once
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

struct Particle {
    glm::vec3 position; // world space
    float size;         // world units
    glm::vec4 color;    // alpha fades over the lifetime
};

class ParticleEffect : public Component {
public:
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    float lifetime = 1.0f;
    float rate = 20.0f; // particles per second while emitting
    int32_t burst = 0;  // particles emitted at once when playing starts
    float speed = 2.0f;
    float size = 0.2f;
    float coneAngle = 25.0f; // degrees around the object's up axis
    float gravity = 0.0f;    // downward acceleration, world units per second squared
    glm::vec4 color{1.0f};

    // Starts (or restarts, when stopped) this effect, and those below it when `withChildren`.
    void Play(bool withChildren = true);
    // Stops emitting; particles already out live on unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void StopAndClear(bool withChildren = true) { Stop(withChildren, true); }
    void Clear(bool withChildren = true);

    // Playing from Play until Stop, or until the last particle of a finished non-looping run died.
    bool IsPlaying() const;
    bool IsEmitting() const;
    // Any particle alive, playing or not.
    bool IsAlive() const;
    float Time() const; // seconds into the current run; loops wrap at the duration

    void ForEachParticle(const std::function<void(const Particle&)>& fn) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    double Now() const;
    double EmitEnd() const; // absolute end of emission of the current run

    bool playing_ = false;
    double playStart_ = 0.0;
    double stopTime_ = 0.0;      // when Stop ended the emission
    double visibleFrom_ = 1e300; // particles born earlier were cleared
    uint32_t runSeed_ = 0;
};

} // namespace eng
