// Base of everything that fishes and carries: the player, workers and ships. Counts held items by
// kind up to a capacity, hooks fish that enter its fishing range, wears hooked fish down with its
// fishing power, receives items through flights into its pack and hands them out again.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/economy/ItemType.h"
#include "game/items/IHookable.h"
#include "game/items/IItemContainer.h"

namespace eng {
class Collider;
class Engine;
} // namespace eng

namespace game {

class AlphaSetter;
class CarrierPack;
class Item;

class Carrier : public eng::Component, public IItemContainer {
public:
    std::map<ItemType, int32_t> Items; // a kind once added stays, possibly at 0
    int32_t InventoryItems = 0;
    int32_t BaseInventoryCapacity = 5;
    eng::Ref<CarrierPack> CurrentPack;
    eng::Ref<AlphaSetter> FishCol_sprite; // fishing-range marker, shown while a fish is hooked
    float FishingPower = 10.0f;           // damage per second to each hooked fish
    float FishingPower_mult = 1.0f;
    int32_t FishingLevel = 0;
    bool SendEvent = false;
    std::vector<HookableRef> InRangeFishes; // in order of entry
    std::vector<HookableRef> HookedFishes;  // in order of hooking
    int32_t MaxHookedFishes = 1;

    // Item container; the base position is the carrier raised by 1.2 units.
    glm::vec3 BasePos() const override;
    std::vector<ItemType> GetContainingTypes() const override;
    bool HasItemType(ItemType Type) const override;
    int32_t ItemCount(ItemType Type) const override;
    DepleteEvent& OnDeplete() override { return onDeplete_; }
    virtual int32_t InventoryCapacity() const { return BaseInventoryCapacity; }
    virtual glm::vec3 CamVelocity() const = 0;
    bool IsPlayer() const override = 0;
    virtual void SetCapacityAmount(int32_t Amount) { BaseInventoryCapacity = Amount; }
    virtual bool HasStoreSpaceForHook() const;
    virtual bool HasStoreSpace() const;
    void OnCreate() override;
    // Stores or uses `item`; false when the carrier is full and the item is not consumable.
    virtual bool PickItem(Item& item);
    // A stored item has landed in the pack.
    virtual void ItemReach(Item& item);
    bool GetItems(ItemType Type, Item*& TargetFish) override;
    virtual void UpdateInventory(ItemType /*Type*/) {}
    virtual void ClearInventory();
    void OnUpdate() override;
    virtual void OnFishTriggerEnter(eng::Collider& other);
    // A hookable fish entered while the carrier is full.
    virtual void MaxPickup() {}
    virtual void OnFishTriggerExit(eng::Collider& other);
    virtual bool HookCondition(IHookable& /*Hookable*/) { return true; }
    virtual void PickAFish();
    // Plugs the carrier's steering in or out; `KeepMovement` leaves the current motion running.
    virtual void Plug(bool In, bool KeepMovement) = 0;

    int32_t FreeSpace() const { return InventoryCapacity() - InventoryItems; }
    bool HasItem(ItemType Type) const;
    // Adds `Count` (may be negative) to the kind and the total, then UpdateInventory.
    void AddToInventory(ItemType Type, int32_t Count);
    // Hands every positive count to `Target` and zeroes it here.
    void GiveToCarrier(Carrier& Target);
    // Called by a fish whose health ran out; false when the carrier could not take it.
    bool CatchFish(Item& Target);
    // Releases every fish this carrier lists or has hooked.
    void ClearCatches();
    // A fish left the game (caught elsewhere, back to its pool): drop it from the lists without
    // telling it, and hook the next one if it was hooked.
    void Forget(IHookable& fish);
    static void ForgetEverywhere(eng::Engine& engine, IHookable& fish);
    // Every live carrier of the engine, in order of creation.
    static const std::vector<eng::Ref<Carrier>>& All(eng::Engine& engine);
    void OnDestroy() override;
    bool IsHooked(const IHookable& fish) const;
    bool IsInRange(const IHookable& fish) const;

    void Fields(eng::FieldVisitor& v) override;

protected:
    void ShowMarker(bool visible);
    // The hookable behind a collider of the fishing range, when it is tagged "Hookable".
    static IHookable* HookableOf(eng::Collider& other);
    void DropGone(); // forgets fish that were destroyed

private:
    struct Carriers {
        std::vector<eng::Ref<Carrier>> all;
    };
    DepleteEvent onDeplete_;
};

} // namespace game
