// The item catalogue: for each kind its template, icon, sale price and fish level, plus which kinds
// are legendary and in which world each legendary kind lives. One shared data asset; the lookup
// table is built on first use, with prices taken from the remote tunables at that moment.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "game/economy/ItemType.h"

namespace game {

struct ItemData {
    ItemType Type = ItemType::Cash;
    std::string Template; // name of the item (or fish) template spawned for this kind
    std::string Icon;     // picture name
    int32_t Price = 0;    // replaced by the catalogue price when the table is built
    int32_t FishLevel = 0;

    void Fields(eng::FieldVisitor& v);
};

struct LegendaryData {
    ItemType type = ItemType::Cash;
    int32_t worldIndex = 0; // 0-based: world n has index n - 1

    ItemType Type() const { return type; }
    int32_t WorldIndex() const { return worldIndex; }
    void Fields(eng::FieldVisitor& v);
};

class ItemTypeData : public eng::Asset {
public:
    std::vector<ItemData> RawData;
    std::vector<ItemType> LegendaryTypes;
    std::vector<LegendaryData> LegendaryDatas;

    // The sale price of a kind: its remote tunable, a fixed number or 0.
    static int32_t CataloguePrice(ItemType type);

    int32_t GetPrice(ItemType type) const;
    int32_t GetLevel(ItemType type) const;
    std::string GetIcon(ItemType type) const;
    std::string GetTemplate(ItemType type) const;
    bool IsLegendary(ItemType type) const;
    std::vector<ItemType> GetLegendaries(int32_t worldIndex) const;
    // The entry of a kind, or nullptr when the catalogue has none (a content error).
    const ItemData* Find(ItemType type) const;
    const std::map<ItemType, ItemData>& Data() const;
    const std::vector<ItemType>& Legendaries() const;
    // Asset errors found while building the table (a kind entered twice).
    const std::vector<std::string>& Problems() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnReset() override { built_ = false; }

private:
    void InitData() const;

    mutable bool built_ = false;
    mutable std::map<ItemType, ItemData> data_;
    mutable std::vector<ItemType> legendaries_;
    mutable std::vector<std::string> problems_;
};

} // namespace game
