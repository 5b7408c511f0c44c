/*
 * Derives an effect's state from the game clock and a few timestamps instead of simulating
 * particles. Play and Stop record when a run starts and ends, and Clear moves the moment from
 * which births count as visible. The queries compare these times with the clock through EmitEnd,
 * and ForEachParticle recomputes each live particle from its birth time and a hash. Because
 * nothing is stored per particle, changing a setting such as speed or lifetime also alters
 * particles already out.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {

constexpr int kMaxParticles = 2000;
constexpr double kNever = 1e300;

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Unit(uint32_t h) {
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

template <class F> void ForEachEffect(ParticleEffect& root, bool withChildren, F&& f) {
    f(root);
    if (!withChildren) return;
    for (GameObject* child : root.Object().Children()) {
        std::vector<ParticleEffect*> effects;
        child->GetComponentsInChildren(effects, true);
        for (ParticleEffect* e : effects)
            f(*e);
    }
}

} // namespace

double ParticleEffect::Now() const {
    return GetEngine().GetTime().time;
}

// Infinite for a playing loop. Once stopped, the recorded stop time caps it, so later queries keep
// seeing the same end.
double ParticleEffect::EmitEnd() const {
    double end = loop ? std::numeric_limits<double>::infinity() : playStart_ + std::max(duration, 0.0f);
    if (!playing_) end = std::min(end, stopTime_);
    return end;
}

void ParticleEffect::Play(bool withChildren) {
    ForEachEffect(*this, withChildren, [](ParticleEffect& e) {
        // A running effect is left alone, but a finished one-shot reports not playing and so
        // restarts even though playing_ is still true.
        if (e.IsPlaying()) return;
        e.playing_ = true;
        e.playStart_ = e.Now();
        e.visibleFrom_ = e.playStart_;
        e.runSeed_ = Hash(e.runSeed_ + 0x9e3779b9U);
    });
}

void ParticleEffect::Stop(bool withChildren, bool clear) {
    ForEachEffect(*this, withChildren, [clear](ParticleEffect& e) {
        // Must run before playing_ is cleared, while EmitEnd still gives the natural end: a
        // one-second run stopped at five seconds records one. A second Stop keeps the first time.
        if (e.playing_) e.stopTime_ = std::min(e.Now(), e.EmitEnd());
        e.playing_ = false;
        if (clear) e.visibleFrom_ = kNever;
    });
}

void ParticleEffect::Clear(bool withChildren) {
    // A playing effect goes on emitting from now; a stopped one is left with nothing.
    ForEachEffect(*this, withChildren,
                  [](ParticleEffect& e) { e.visibleFrom_ = e.playing_ ? e.Now() : kNever; });
}

bool ParticleEffect::IsPlaying() const {
    if (!playing_) return false;
    return loop || Now() < playStart_ + std::max(duration, 0.0f) + std::max(lifetime, 0.0f);
}

bool ParticleEffect::IsEmitting() const {
    return playing_ && Now() < EmitEnd();
}

bool ParticleEffect::IsAlive() const {
    const double now = Now();
    // The latest possible birth decides: if that particle has been cleared or has expired, so have
    // all earlier ones. Without a rate only the burst at the start counts.
    const double lastBirth = rate > 0 ? std::min(now, EmitEnd()) : playStart_;
    return lastBirth >= visibleFrom_ && now < lastBirth + std::max(lifetime, 0.0f);
}

float ParticleEffect::Time() const {
    if (visibleFrom_ >= kNever && !playing_) return 0.0f;
    const double t = std::max(0.0, std::min(Now(), EmitEnd()) - playStart_);
    if (loop && duration > 0) return static_cast<float>(std::fmod(t, static_cast<double>(duration)));
    return static_cast<float>(std::min(t, static_cast<double>(std::max(duration, 0.0f))));
}

void ParticleEffect::ForEachParticle(const std::function<void(const Particle&)>& fn) const {
    if (!IsAlive() || lifetime <= 0) return;
    const double now = Now();
    const double emitEnd = EmitEnd();
    const glm::mat4 toWorld = Object().LocalToWorld();
    const float cone = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    int drawn = 0;

    auto emit = [&](uint32_t id, double born) {
        const float age = static_cast<float>(now - born);
        if (born < visibleFrom_ || age < 0 || age >= lifetime || drawn >= kMaxParticles) return;
        ++drawn;
        // The same id and seed give the same random values on every call, so a particle keeps its
        // direction and speed between frames.
        const uint32_t h = Hash(id ^ runSeed_);
        // A direction inside the cone around local +y, spread evenly over the cap.
        const float cosTheta = 1.0f - Unit(h) * (1.0f - std::cos(cone));
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = Unit(Hash(h)) * 6.2831853f;
        const glm::vec3 dir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        const float v = speed * (0.75f + 0.5f * Unit(Hash(h + 1)));
        glm::vec3 world = glm::vec3(toWorld * glm::vec4(dir * v * age, 1.0f));
        // Applied after the world transform, so gravity pulls down world y however the object is
        // turned.
        world.y -= 0.5f * gravity * age * age;
        const float life = age / lifetime;
        glm::vec4 c = color;
        c.w *= 1.0f - life;
        fn(Particle{world, size * (1.0f - 0.5f * life), c});
    };

    // The high bit keeps burst ids apart from the stream's small ones, so the two don't share
    // hashes. Burst particles come first and use up the cap first.
    for (int32_t i = 0; i < burst; ++i)
        emit(static_cast<uint32_t>(i) | 0x80000000U, playStart_);
    if (rate <= 0) return;
    // Particle k is born at playStart + k / rate; only those born within the last lifetime live.
    const double first = std::max(0.0, std::ceil((now - lifetime - playStart_) * rate));
    // The small offset excludes a birth exactly at the end: rate 20 over one second gives k from 0
    // to 19, twenty particles.
    const double last = std::floor((std::min(now, emitEnd) - playStart_) * rate - 1e-9);
    for (double k = first; k <= last && drawn < kMaxParticles; k += 1.0)
        emit(static_cast<uint32_t>(k), playStart_ + k / rate);
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleEffect::OnDisable() {
    Stop(false, true);
}

void ParticleEffect::Fields(FieldVisitor& v) {
    v.Field("Duration", duration);
    v.Field("Loop", loop);
    v.Field("PlayOnAwake", playOnAwake);
    v.Field("Lifetime", lifetime);
    v.Field("Rate", rate);
    v.Field("Burst", burst);
    v.Field("Speed", speed);
    v.Field("Size", size);
    v.Field("ConeAngle", coneAngle);
    v.Field("Gravity", gravity);
    v.Field("Color", color);
}

} // namespace eng
