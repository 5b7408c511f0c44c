// Player-only trigger zones with a glow. The timed one fills a bar while the player stays inside
// and drains it at the same speed outside; a full bar fires its finish call once.
#pragma once
#include "engine/ui/Image.h"

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "game/core/ContactCalls.h"

namespace game {

class EntranceZone : public eng::Component {
public:
    ContactCallList TriggerEnter, TriggerExit;
    eng::Event<eng::Collider&> OnEnter, OnExit; // code listeners beside the wired calls
    eng::Ref<eng::ParticleEffect> EnterPs, MainPs;
    eng::Ref<eng::Collider> col;

    void Activate(bool Activate);
    void ActivatePs(bool Activate);
    static bool IsPlayer(eng::Collider& other);

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

protected:
    virtual void Entered() {}
    virtual void Left() {}
};

class EntranceZone_timed : public EntranceZone {
public:
    eng::WiredCallList OnTimerFinish;
    eng::Event<> Finished;
    float FillTimer = 0.0f;
    int TimeScale = 0;
    float OpenDuration = 1.0f;
    eng::Ref<eng::Image> FillBar;

    void Fields(eng::FieldVisitor& v) override;
    void OnUpdate() override;

protected:
    void Entered() override { TimeScale = 1; }
    void Left() override { TimeScale = -1; }
};

} // namespace game
