/*
 * Passes engine callbacks on in a fixed order: the scene-wired calls first, then the code
 * listeners. The small subclasses in the header only choose which callback leads to Raise. The
 * animation forwarder must first subscribe to its event source.
 */
#include "game/core/CallbackForwarders.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"

namespace game {

void CallForwarder::Fields(eng::FieldVisitor& v) {
    action.Fields(v, "action");
}

void CallForwarder::Raise(const eng::CallArg& passed) {
    // Only the wired calls receive the argument; the code listeners take none.
    action.Invoke(passed);
    listeners.Invoke();
}

void ContactForwarder::Fields(eng::FieldVisitor& v) {
    action.Fields(v, "action");
}

void ContactForwarder::Raise(eng::Collider& other) {
    eng::GameObject& self = Object();
    action.Invoke(Contact{other, self});
    listeners.Invoke(other);
}

void AnimationEventForwarder::Fields(eng::FieldVisitor& v) {
    CallForwarder::Fields(v);
    v.Value("eventName", eventName);
}

void AnimationEventForwarder::Bind() {
    // Both OnCreate and OnEnable call this, so the flag prevents a second subscription. While no
    // source is found it stays false, and the next enable tries again.
    if (bound_) return;
    auto heard = [this](const eng::AnimationEvent& e) { Heard(e); };
    if (auto* animator = Object().GetComponent<eng::Animator>()) {
        animator->onEvent.Add(this, heard);
        bound_ = true;
    }
    // Not an alternative to the animator: an object with both is heard through both.
    if (auto* player = Object().GetComponent<eng::ClipPlayer>()) {
        player->onEvent.Add(this, heard);
        bound_ = true;
    }
}

void AnimationEventForwarder::Heard(const eng::AnimationEvent& e) {
    if (e.name == eventName) Raise(e.arg);
}

void TriggerEnterWithSelfForwarder::Fields(eng::FieldVisitor& v) {
    action.Fields(v, "action");
}

void TriggerEnterWithSelfForwarder::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& self = Object();
    action.Invoke(Contact{other, self});
    // The listeners here take two arguments, so ContactForwarder's Raise cannot serve.
    listeners.Invoke(other, self);
}

} // namespace game
