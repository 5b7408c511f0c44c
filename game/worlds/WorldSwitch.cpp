/*
 * The gate keeps no paid flag of its own: the enabled state of its collider is that record,
 * written by Unlock and JustUnlocked and read by HasPaid. Entering the gate's trigger loads the
 * target scene if every condition holds, while the separate approach checks only show or hide the
 * lock.
 */
#include "game/worlds/WorldSwitch.h"

#include "engine/content/AssetFields.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/cash/PlayerContact.h"
#include "game/core/LevelLoad.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBindings.h"

namespace game {

namespace {
void Play(eng::Engine& engine, HyperAudioEvent* sound) {
    if (sound) sound->PlayClip(engine);
}
} // namespace

bool WorldSwitch::ReachedLevel() const {
    return UIManager::PlayerFishingLevel(GetEngine()) >= RequiredLevel;
}

bool WorldSwitch::HasPaid() const {
    // A gate without a collider counts as unpaid and so can never be passed.
    const eng::Collider* col = Col.Get();
    return col && col->Enabled();
}

void WorldSwitch::Fields(eng::FieldVisitor& v) {
    v.Value("RequiredLevel", RequiredLevel);
    eng::FieldRef(v, "Lock", Lock);
    eng::FieldRef(v, "Col", Col);
    eng::FieldRef(v, "Locktext", Locktext);
    eng::FieldAsset(v, "Lock_sfx", Lock_sfx);
    eng::FieldAsset(v, "Use_sfx", Use_sfx);
    v.Value("ToOverworld", ToOverworld);
    v.Value("TargetScene", TargetScene);
}

void WorldSwitch::OnStart() {
    ui::SetText(Locktext, std::to_string(RequiredLevel));
}

void WorldSwitch::Unlock(bool Active) {
    if (eng::Collider* col = Col.Get()) col->SetEnabled(Active);
}

void WorldSwitch::JustUnlocked() {
    OnBuy.Invoke();
    if (eng::Collider* col = Col.Get()) col->SetEnabled(true);
}

void WorldSwitch::OnTriggerEnter(eng::Collider& other) {
    if (!Passable() || !IsPlayerCarrier(other)) return;
    Play(GetEngine(), Use_sfx);
    // Subclasses get their hook before the scene load is requested.
    OnSwitch();
    LevelLoad::LoadLevel(ToOverworld ? LevelLoad::OverWorldIndex : TargetScene);
}

void WorldSwitch::CheckTriggerEnter(eng::Collider& other) {
    // Only the level decides here, so an unpaid gate shows no lock once the level is reached.
    if (IsPlayerCarrier(other) && !ReachedLevel()) ShowLock();
}

void WorldSwitch::CheckTriggerExit(eng::Collider& other) {
    if (TriggerActivation && IsPlayerCarrier(other)) HideLock();
}

void WorldSwitch::ShowLock() {
    if (AnimationPlayer* lock = Lock.Get()) lock->Show();
    Play(GetEngine(), Lock_sfx);
    OnLockEntrance.Invoke();
}

void WorldSwitch::HideLock() {
    if (AnimationPlayer* lock = Lock.Get(); lock && lock->IsShowing()) lock->Close();
}

void WorldSwitch::OnLocked() {
    ShowLock();
    // Restarts the countdown: a second call after 1.5 seconds hides the lock at 3.5 seconds, not
    // at 2.
    CancelInvoke("HideLock");
    Invoke("HideLock", LockShowTime, [this] { HideLock(); });
}

} // namespace game
