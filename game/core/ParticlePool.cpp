/*
 * Plays pooled particle effects and hands them back when finished. StartPlaying and Finish bracket
 * each use, and the timed call named "Finish" ends it unless the caller does so first.
 */
#include "game/core/ParticlePool.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "game/core/Pool.h"

namespace game {

namespace {
// The operation is looked up by name, so the effect can be any component that answers it; an unset
// reference is skipped.
void CallEffect(const eng::Ref<eng::Component>& effect, const char* op) {
    if (eng::Component* c = effect.Get()) c->GetEngine().State<eng::ComponentRegistry>().Call(*c, op);
}
} // namespace

void ParticlePool::Fields(eng::FieldVisitor& v) {
    PooledComponent::Fields(v);
    eng::FieldRef(v, "Particle", Particle);
    v.Value("ParticleDuration", ParticleDuration);
}

ParticlePool* ParticlePool::Play(const std::string& templateName, const glm::vec3& pos, float size,
                                 bool Auto) {
    auto* p = dynamic_cast<ParticlePool*>(Pool::Of(templateName).Get(true));
    if (!p) return nullptr;
    eng::GameObject& o = p->Object();
    o.SetLocalScale(glm::vec3(size));
    o.SetPosition(pos);
    p->StartPlaying();
    // Must follow StartPlaying, which cancels any pending "Finish". Without Auto the caller has to
    // call Finish.
    if (Auto) p->Invoke("Finish", p->ParticleDuration, [p] { p->Finish(); });
    return p;
}

void ParticlePool::PlayOneTimeUse() {
    StartPlaying();
    Invoke("Finish", ParticleDuration, [this] { Finish(); });
}

void ParticlePool::StartPlaying() {
    CancelInvoke("Finish");
    playing_ = true;
    CallEffect(Particle, "Play");
}

void ParticlePool::Attach(eng::GameObject* target) {
    if (!target) return;
    eng::GameObject& o = Object();
    // The local transform is reset after parenting, so a size given to Play or an earlier
    // SetForward is lost.
    o.SetParent(target, false);
    o.SetLocalPosition(glm::vec3(0.0f));
    o.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    o.SetLocalScale(glm::vec3(1.0f));
}

void ParticlePool::SetForward(const glm::vec3& Direction) {
    Object().SetRotation(eng::LookRotation(Direction));
}

void ParticlePool::Finish() {
    // Keeps a pending timer from freeing the object a second time after an early finish.
    CancelInvoke("Finish");
    playing_ = false;
    CallEffect(Particle, "Stop");
    NotifyFree();
}

} // namespace game
