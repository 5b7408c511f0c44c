// A gate to another scene: another world, a building's inside or the sea map. It is paid through a
// pay-to-unlock spot (paid = its trigger collider is on) and passable from the gate's fishing
// level; below that level walking up to it shows the lock. Only the player passes: workers carry
// the same tag, and a worker must never load a world.
#pragma once
#include "engine/render/TextLabel3D.h"
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider.h"
#include "game/audio/HyperAudioEvent.h"
#include "game/cash/ISpendable.h"
#include "game/core/SaveKey.h"
#include "game/ui/AnimationPlayer.h"

namespace game {

class WorldSwitch : public eng::Component, public ISpendable, public IKeyedWorldSwitch {
public:
    static constexpr float LockShowTime = 2.0f;

    int32_t RequiredLevel = 0;
    eng::Ref<AnimationPlayer> Lock;
    eng::Ref<eng::Collider> Col;
    eng::Ref<eng::TextLabel3D> Locktext;
    HyperAudioEvent* Lock_sfx = nullptr;
    HyperAudioEvent* Use_sfx = nullptr;
    bool ToOverworld = false;
    eng::Event<> OnBuy;
    eng::Event<> OnLockEntrance;
    int32_t TargetScene = 3;
    bool TriggerActivation = true;

    bool Notoverworld() const { return !ToOverworld; }
    bool ReachedLevel() const;
    bool HasPaid() const;
    // Whether the player walking in now is taken across: paid, its trigger on, the level reached.
    bool Passable() const { return HasPaid() && TriggerActivation && ReachedLevel(); }

    void Unlock(bool Active) override;
    void JustUnlocked() override;
    void Upgrade(bool) override {}
    virtual void OnSwitch() {}
    int KeyTargetScene() const override { return TargetScene; }

    void CheckTriggerEnter(eng::Collider& other);
    void CheckTriggerExit(eng::Collider& other);
    void HideLock();
    void OnLocked();
    void TriggerActive(bool Activation) { TriggerActivation = Activation; }

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    void ShowLock();
};

} // namespace game
