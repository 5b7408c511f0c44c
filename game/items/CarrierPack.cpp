/*
 * Decides where items landing in a carrier's pack end up and how one is produced when taken out.
 * The bag and the ship deactivate what lands and build a new item from the catalogue's template on
 * request. The tank keeps landed items by kind in PackedItems, hands them back oldest first and
 * falls back to the template when it has none. For the tank, GetStorePos claims the slot at
 * take-off, PutFish records the landing and GetFish gives the slot back.
 */
#include "game/items/CarrierPack.h"

#include <algorithm>
#include <span>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/items/BackPack.h"
#include "game/items/Item.h"

namespace game {

void CarrierPack::Fields(eng::FieldVisitor& v) {
    FieldAsset(v, "ItemData", ItemData, "ItemTypeData");
}

// Null means there is no catalogue or no template for the kind; Carrier::GetItems then leaves its
// count as it was.
Item* CarrierPack::MakeItem(ItemType Type) {
    ItemTypeData* catalogue = ItemData.Get();
    if (!catalogue) return nullptr;
    const std::string templateName = catalogue->GetTemplate(Type);
    if (templateName.empty()) return nullptr;
    return Item::Create(templateName, nullptr, Object().Position());
}

void CarrierPack_Bag::Fields(eng::FieldVisitor& v) {
    CarrierPack::Fields(v);
    eng::FieldRef(v, "Graphic", Graphic);
}

void CarrierPack_Bag::PutFish(Item& target) {
    if (BackPack* bag = Graphic.Get()) bag->Collect();
    target.Deactive();
}

Item* CarrierPack_Bag::GetFish(ItemType Type) {
    Item* item = MakeItem(Type);
    if (BackPack* bag = Graphic.Get()) bag->Collect();
    return item;
}

void CarrierPack_Ship::PutFish(Item& target) {
    target.Deactive();
}

Item* CarrierPack_Ship::GetFish(ItemType Type) {
    return MakeItem(Type);
}

void CarrierPack_tong::Fields(eng::FieldVisitor& v) {
    CarrierPack::Fields(v);
    v.Value("LocalPoses", LocalPoses);
    v.Value("Size", Size);
    eng::FieldRef(v, "Graphic", Graphic);
    v.Value("SpecialTankSize", SpecialTankSize);
    v.Value("SpecialTankPos", SpecialTankPos);
    // Kinds pass through the visitor as integers and the list is rebuilt from whatever comes back,
    // so one routine serves both reading and writing. Numbers outside 0 to kItemTypeCount - 1 are
    // dropped.
    std::vector<int32_t> big;
    for (ItemType t : BigFish)
        big.push_back(static_cast<int32_t>(t));
    v.Value("BigFish", big);
    BigFish.clear();
    for (int32_t b : big)
        if (b >= 0 && b < kItemTypeCount) BigFish.push_back(static_cast<ItemType>(b));
}

bool CarrierPack_tong::IsBig(ItemType Type) const {
    return std::find(BigFish.begin(), BigFish.end(), Type) != BigFish.end();
}

int32_t CarrierPack_tong::SlotIndex() const {
    // Slot lists shorter than one are a content error; everything then lands at the origin.
    const int32_t slots = static_cast<int32_t>(std::min(LocalPoses.size(), Size.size()));
    if (slots <= 0) return -1;
    // Items beyond the slots share the last one: with 3 slots, index 5 gives slot 2.
    return std::clamp(CurrentIndex, 0, slots - 1);
}

void CarrierPack_tong::ScaleTank(float factor) {
    if (eng::GameObject* g = Graphic.Get()) g->SetLocalScale(glm::vec3(factor));
}

glm::vec3 CarrierPack_tong::GetStorePos(ItemType Type) {
    // One big fish sends later items to the special position too, until GetFish finds no big fish
    // kept or Reset runs.
    if (IsBig(Type)) HasSpecial = true;
    const int32_t i = SlotIndex();
    glm::vec3 pos(0.0f);
    if (HasSpecial) {
        ScaleTank(SpecialTankSize);
        pos = SpecialTankPos;
    } else if (i >= 0) {
        ScaleTank(Size[i]);
        pos = LocalPoses[i];
    }
    CurrentIndex += 1;
    return pos;
}

void CarrierPack_tong::PutFish(Item& target) {
    PackedItems[target.Type].emplace_back(&target);
    target.MakeInert();
}

Item* CarrierPack_tong::GetFish(ItemType Type) {
    Item* out = nullptr;
    auto it = PackedItems.find(Type);
    if (it != PackedItems.end()) {
        auto& list = it->second;
        // Kept fish that were destroyed meanwhile (their scene went) are skipped.
        while (!list.empty() && !out) {
            out = list.front().Get();
            list.erase(list.begin());
        }
    }
    // Only a kept fish gives a slot back; one made from the template was not in the tank, as
    // happens after Reset.
    if (out)
        CurrentIndex = std::max(CurrentIndex - 1, 0);
    else
        out = MakeItem(Type);
    bool bigLeft = false;
    for (const auto& [kind, list] : PackedItems)
        if (IsBig(kind))
            for (const auto& f : list)
                bigLeft = bigLeft || static_cast<bool>(f);
    if (!bigLeft) HasSpecial = false;
    const int32_t i = SlotIndex();
    if (i >= 0) ScaleTank(Size[i]);
    return out;
}

void CarrierPack_tong::Reset() {
    for (auto& [kind, list] : PackedItems)
        for (auto& f : list)
            if (Item* item = f.Get()) item->Deactive();
    PackedItems.clear();
    CurrentIndex = 0;
    HasSpecial = false;
    const int32_t i = SlotIndex();
    if (i >= 0) ScaleTank(Size[i]);
}

} // namespace game
