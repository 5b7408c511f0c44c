// Components that pass one engine callback on to scene-wired calls (`action`) and to code
// listeners (`listeners`). They are one-liners over two bases, so they share this header.
// Contact forwarders call contact operations (TypeBinder::ContactOp) with the other collider and their own
// object; any other operation gets its constant argument.
#pragma once
#include <string>

#include "engine/anim/AnimationEvent.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/ContactCalls.h"

namespace game {

class CallForwarder : public eng::Component {
public:
    eng::WiredCallList action;
    eng::Event<> listeners;
    void Fields(eng::FieldVisitor& v) override;

protected:
    void Raise(const eng::CallArg& passed = {});
};

class ContactForwarder : public eng::Component {
public:
    ContactCallList action;
    eng::Event<eng::Collider&> listeners;
    void Fields(eng::FieldVisitor& v) override;

protected:
    void Raise(eng::Collider& other);
};

class CreateForwarder : public CallForwarder {
public:
    void OnCreate() override { Raise(); }
};

class StartForwarder : public CallForwarder {
public:
    void OnStart() override { Raise(); }
};

class EnableForwarder : public CallForwarder {
public:
    void OnEnable() override { Raise(); }
};

class DisableForwarder : public CallForwarder {
public:
    void OnDisable() override { Raise(); }
};

class DestroyForwarder : public CallForwarder {
public:
    void OnDestroy() override { Raise(); }
};

// A tap released over one of the object's colliders (see ColliderTaps).
class TapForwarder : public CallForwarder {
public:
    void OnPointerTap() override { Raise(); }
};

// The animation event named `eventName` of the object's animator or clip player, with the event's
// argument as the passed argument. Like every receiver of animation events, it hears them while
// disabled too.
class AnimationEventForwarder : public CallForwarder {
public:
    std::string eventName;
    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override { Bind(); }
    void OnEnable() override { Bind(); }

private:
    void Bind();
    void Heard(const eng::AnimationEvent& e);
    bool bound_ = false;
};

class TriggerEnterForwarder : public ContactForwarder {
public:
    void OnTriggerEnter(eng::Collider& other) override { Raise(other); }
};

class TriggerStayForwarder : public ContactForwarder {
public:
    void OnTriggerStay(eng::Collider& other) override { Raise(other); }
};

class TriggerExitForwarder : public ContactForwarder {
public:
    void OnTriggerExit(eng::Collider& other) override { Raise(other); }
};

// Trigger enter, telling code listeners the forwarder's own object as well (its position is where
// the meeting happened for the listener).
class TriggerEnterWithSelfForwarder : public eng::Component {
public:
    ContactCallList action;
    eng::Event<eng::Collider&, eng::GameObject&> listeners;
    void Fields(eng::FieldVisitor& v) override;
    void OnTriggerEnter(eng::Collider& other) override;
};

// Collisions pass the other collider: that is all a contact of this physics layer holds.
class CollisionStayForwarder : public ContactForwarder {
public:
    void OnCollisionStay(eng::Collider& other) override { Raise(other); }
};

class CollisionExitForwarder : public ContactForwarder {
public:
    void OnCollisionExit(eng::Collider& other) override { Raise(other); }
};

} // namespace game
