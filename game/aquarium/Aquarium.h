// A display tank for one fish kind. Carriers walking into its trigger pour their fish of that kind
// in, one every `DepleteRate` seconds, up to capacity; each fish flies in an arc into the water and
// then swims inside the tank's area until a buyer takes it. Buyers waiting for a fish queue a
// request and are called back, oldest first, one per arriving fish. A tank is shown only by its
// pay-to-unlock spot; opening one raises the player's fishing level, opens the new-fish showcase
// and registers the tank with the customer bookkeeping. The fish count is saved per world.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/cash/ISpendable.h"
#include "game/core/AssetRef.h"
#include "game/core/SaveKey.h"
#include "game/customers/StandPoint.h"
#include "game/economy/ItemType.h"

namespace eng {
class ClipPlayer;
class Collider;
class ParticleEffect;
class SpriteRenderer;
} // namespace eng

namespace game {

class CustomerStandPoint;
class Fish;
class FishSpawner;
class HyperAudioEvent;
class IItemContainer;
class Item;
class ItemTypeData;
class TankCalculator;

class Aquarium : public eng::Component, public ISpendable, public IKeyedAquarium {
public:
    static constexpr const char* KeyPrefix = "Aquarium_";
    static constexpr int32_t PourHapticMs = 12;
    static constexpr float FlightSizeIncrease = 0.3f;
    static constexpr float FlightArcHeight = 9.0f;
    static constexpr float ShowCaseDelay = 0.6f;

    // Settings.
    eng::Ref<TankCalculator> Tank;
    ItemType FishType = ItemType::ClownFish;
    float DepleteRate = 0.12f;
    int32_t MaxCount = 10;
    AssetRef<ItemTypeData> ItemData;
    eng::Ref<eng::Collider> CollectCol; // not used by the tank
    eng::Ref<CustomerStandPoint> PointManager;
    eng::Ref<eng::SpriteRenderer> Icon;
    eng::Ref<eng::ParticleEffect> UnlockPS;
    AssetRef<HyperAudioEvent> Open_sfx;
    eng::Ref<eng::ClipPlayer> UnlockAnim;
    eng::Ref<eng::GameObject> DropPoint; // where workers hand fish over; 4 units along +z without one

    // Run-time state. Fish still flying in count as in the tank.
    std::vector<eng::Ref<Fish>> CurrentFishs; // oldest first
    eng::Ref<FishSpawner> Spawner;
    eng::RoutineHandle CurrentDeplete = 0;

    // A waiting customer's request: `call` runs when a fish reaches the tank for it, unless its
    // owner is gone by then (the fish then serves the next request).
    using RequestCallback = std::function<void()>;
    struct Request {
        eng::Ref<eng::Component> owner;
        RequestCallback call;
    };
    std::deque<Request> PersistantRequest;

    int32_t FishCount() const { return static_cast<int32_t>(CurrentFishs.size()); }
    int32_t FreeSpace() const { return MaxCount - FishCount(); }
    bool IsFull() const { return FreeSpace() <= 0; }
    // World key + "Aquarium_" + the kind's name.
    std::string Key() const;
    glm::vec3 WorkerDropPos() const;
    bool IsOpen() const { return opened_; }
    bool IsPouring() const { return IsRoutineRunning(CurrentDeplete); }

    // The kind that names this tank's pad in the store (SaveKey_Aquarium).
    ItemType KeyFishType() const override { return FishType; }

    // ISpendable.
    void Unlock(bool Active) override;
    void JustUnlocked() override;
    void Upgrade(bool /*Active*/) override {}

    bool HasFish() const;
    // Takes the oldest fish out (the caller checks HasFish first; nullptr when empty).
    Fish* GetFish();
    StandPoint GetStandPoint();
    void EnqueuePersitant(eng::Component& owner, RequestCallback target);
    // Drops every request `owner` queued (a buyer that gives up or leaves).
    void CancelPersitant(const eng::Component& owner);
    size_t RequestCount() const { return PersistantRequest.size(); }
    void AddFish(Fish& fish);
    // Up to `Count` free fish, dropped beyond the free space.
    void SpawnADFish(int32_t Count);
    // A pour routine ended.
    virtual void OnFullDeplete() {}

    // Starts a pour from `container` when no pour runs and there is room (what the trigger does).
    bool StartDeplete(IItemContainer& container, eng::Component& owner);

    void Fields(eng::FieldVisitor& v) override;
    static void Bind(eng::TypeBinder<Aquarium>& b);
    void OnStart() override;
    void OnDestroy() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    eng::Routine Deplete(IItemContainer* container, eng::Ref<eng::Component> owner);
    eng::Routine ADFishRoutine(int32_t count);
    eng::Routine OpeningEffects();
    void OnFishReach(Item& item);
    void CallFishCollect();
    void SaveData();
    void Restore();
    void FlyIn(Fish& fish);
    std::string FishTemplate() const;

    bool opened_ = false;
    bool started_ = false;
    eng::Ref<eng::Component> pourOwner_;                 // the carrier being emptied
    std::vector<eng::Ref<eng::Component>> servedInside_; // carriers that must leave before the next pour
};

} // namespace game
