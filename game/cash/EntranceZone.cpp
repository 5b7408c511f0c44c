/*
 * Reports the player's entry and exit through wired calls, then code listeners, then the virtual
 * Entered and Left hooks. The timed zone uses those hooks to set the sign of TimeScale, and
 * OnUpdate moves the fill timer by it.
 */
#include "game/cash/EntranceZone.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/cash/PlayerContact.h"
#include "game/ui/UiBindings.h"

namespace game {

bool EntranceZone::IsPlayer(eng::Collider& other) {
    return IsPlayerCarrier(other);
}

void EntranceZone::Fields(eng::FieldVisitor& v) {
    TriggerEnter.Fields(v, "TriggerEnter");
    TriggerExit.Fields(v, "TriggerExit");
    eng::FieldRef(v, "EnterPs", EnterPs);
    eng::FieldRef(v, "MainPs", MainPs);
    eng::FieldRef(v, "col", col);
}

void EntranceZone::OnCreate() {
    // A collider wired in content is kept; otherwise the object's own is used.
    if (!col) col = Object().GetComponent<eng::Collider>();
}

void EntranceZone::Activate(bool Activate) {
    // Disabling the collider stops new contacts, and the glow follows the same state.
    if (eng::Collider* c = col.Get()) c->SetEnabled(Activate);
    ActivatePs(Activate);
}

void EntranceZone::ActivatePs(bool Activate) {
    if (eng::ParticleEffect* ps = MainPs.Get()) Activate ? ps->Play() : ps->Stop();
}

void EntranceZone::OnTriggerEnter(eng::Collider& other) {
    if (!IsPlayer(other)) return;
    TriggerEnter.Invoke({other, Object()});
    OnEnter.Invoke(other);
    if (eng::ParticleEffect* ps = EnterPs.Get()) ps->Play();
    Entered();
}

void EntranceZone::OnTriggerExit(eng::Collider& other) {
    if (!IsPlayer(other)) return;
    TriggerExit.Invoke({other, Object()});
    OnExit.Invoke(other);
    Left();
}

void EntranceZone_timed::Fields(eng::FieldVisitor& v) {
    EntranceZone::Fields(v);
    OnTimerFinish.Fields(v, "OnTimerFinish");
    v.Value("OpenDuration", OpenDuration);
    eng::FieldRef(v, "FillBar", FillBar);
}

void EntranceZone_timed::OnUpdate() {
    // TimeScale is 1 after entry, -1 after exit and 0 when idle. With a duration of 2 s, 1.5 s
    // inside fills the bar to 0.75.
    if (TimeScale == 0) return;
    const float duration = std::max(OpenDuration, 0.0f);
    FillTimer =
        std::clamp(FillTimer + GetEngine().GetTime().delta * static_cast<float>(TimeScale), 0.0f, duration);
    ui::SetFill(FillBar, duration > 0.0f ? FillTimer / duration : 1.0f);
    // The sign check matters for a zero duration, where the timer also equals the duration while
    // draining; only a player inside may finish.
    if (FillTimer >= duration && TimeScale > 0) {
        // Reset before the calls go out, so they see an idle zone. A player who stays inside must
        // leave and enter again to start another fill.
        FillTimer = 0.0f;
        TimeScale = 0;
        ui::SetFill(FillBar, 0.0f);
        OnTimerFinish.Invoke();
        Finished.Invoke();
    }
}

} // namespace game
