// Where a carrier's held items go and come from: the player's backpack, a ship's hold, a carried
// tank. A bag or hold keeps only counts: fish are recycled on landing and made anew when taken out.
#pragma once
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/core/AssetRef.h"
#include "game/economy/ItemType.h"
#include "game/economy/ItemTypeData.h"

namespace game {

class BackPack;
class Item;

class CarrierPack : public eng::Component {
public:
    AssetRef<ItemTypeData> ItemData;

    // An item has landed in the pack.
    virtual void PutFish(Item& target) = 0;
    // One item of `Type` taken out; nullptr when none can be made.
    virtual Item* GetFish(ItemType Type) = 0;
    // Landing point in the pack's space.
    virtual glm::vec3 GetStorePos(ItemType Type) = 0;

    void Fields(eng::FieldVisitor& v) override;

protected:
    // A new item of `Type` from the catalogue's template at the pack's position, in the world.
    Item* MakeItem(ItemType Type);
};

// The player's backpack: items vanish into it and come out fresh, with its collect animation.
class CarrierPack_Bag : public CarrierPack {
public:
    eng::Ref<BackPack> Graphic;

    void PutFish(Item& target) override;
    Item* GetFish(ItemType Type) override;
    glm::vec3 GetStorePos(ItemType) override { return glm::vec3(0.0f); }
    void Fields(eng::FieldVisitor& v) override;
};

// A ship's hold.
class CarrierPack_Ship : public CarrierPack {
public:
    void PutFish(Item& target) override;
    Item* GetFish(ItemType Type) override;
    glm::vec3 GetStorePos(ItemType) override { return glm::vec3(0.0f); }
};

// A carried glass tank: fish stay visible in slots and the tank model grows with them.
class CarrierPack_tong : public CarrierPack {
public:
    std::vector<glm::vec3> LocalPoses;
    std::vector<float> Size;
    eng::Ref<eng::GameObject> Graphic;
    float SpecialTankSize = 1.5f;
    glm::vec3 SpecialTankPos{0.0f};
    std::vector<ItemType> BigFish;
    bool HasSpecial = false;
    int32_t CurrentIndex = 0;
    std::map<ItemType, std::vector<eng::Ref<Item>>> PackedItems;

    void PutFish(Item& target) override;
    Item* GetFish(ItemType Type) override;
    glm::vec3 GetStorePos(ItemType Type) override;
    // Empties the tank when it is put away: kept fish go back to their pools (the carrier's counts
    // stay) and the model shrinks to its first slot.
    void Reset();
    void Fields(eng::FieldVisitor& v) override;

private:
    bool IsBig(ItemType Type) const;
    void ScaleTank(float factor);
    int32_t SlotIndex() const;
};

} // namespace game
