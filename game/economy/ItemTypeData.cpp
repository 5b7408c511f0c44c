/*
 * Turns the authored item list into a map from kind to entry and answers price, level, icon,
 * template and legendary queries from it. The lookups call InitData first, which does its work
 * once and then returns at once until Fields or OnReset lowers built_. Fields fills the raw lists
 * from content, so a lookup after it sees the new rows. A kind entered twice is noted as a problem
 * and does not stop the build.
 */
#include "game/economy/ItemTypeData.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "game/core/DVR.h"

namespace game {

namespace {
// One source of kind names for the lists below, so a kind is spelled the same way in all of them.
std::span<const std::string_view> Names() {
    return ItemTypeNames();
}
} // namespace

void ItemData::Fields(eng::FieldVisitor& v) {
    v.Enum("Type", Type, Names());
    v.Value("Template", Template);
    v.Value("Icon", Icon);
    v.Value("Price", Price);
    v.Value("FishLevel", FishLevel);
}

void LegendaryData::Fields(eng::FieldVisitor& v) {
    v.Enum("type", type, Names());
    v.Value("worldIndex", worldIndex);
}

// Reads the tunables afresh on each call, whereas the table keeps the price it got when it was
// built. A tunable that changes later reaches GetPrice only after a rebuild.
int32_t ItemTypeData::CataloguePrice(ItemType type) {
    const DVR& d = DVR::Get();
    switch (type) {
    case ItemType::Prawn:
        return d.PROWN_PRICE;
    case ItemType::ClownFish:
        return d.CLOWNFISH_PRICE;
    case ItemType::Lobster:
        return d.LOBSTER_PRICE;
    case ItemType::SeaHorse:
        return d.SEAHORSE_PRICE;
    case ItemType::Crocodile:
        return d.CROCODILE_PRICE;
    case ItemType::JellyFish:
        return d.JELLYFISH_PRICE;
    case ItemType::CatFish:
        return d.CATFISH_PRICE;
    case ItemType::Turtle:
        return d.TURTLE_PRICE;
    case ItemType::Squid:
        return d.SQUID_PRICE;
    case ItemType::Crab:
        return d.CRAB_PRICE;
    case ItemType::Mudskipper:
        return d.MUDSKEEPER_PRICE;
    case ItemType::Piranha:
        return d.PIRANHA_PRICE;
    case ItemType::Tuna:
        return d.TONA_PRICE;
    case ItemType::Carp:
        return d.CARP_PRICE;
    case ItemType::Salmon:
        return d.SALAMON_PRICE;
    case ItemType::ArowAna:
        return d.AROWANA_PRICE;
    case ItemType::Koi:
        return d.KOI_PRICE;
    case ItemType::Angler:
        return d.ANGLER_PRICE;
    case ItemType::Pseudochromis:
        return d.PSEUDOCHROMIS_PRICE;
    case ItemType::Surgeon:
        return d.SURGEON_PRICE;
    case ItemType::Moorish:
        return d.MOORISH_PRICE;
    case ItemType::Puffer:
        return d.PUFFER_PRICE;
    case ItemType::GoldFish:
        return d.GOLDFISH_PRICE;
    case ItemType::Prawn_2:
        return d.PROWNTWO_PRICE;
    case ItemType::FlyingFish:
        return d.FLYING_FISH_PRICE;
    case ItemType::ArcticChar:
        return d.ARCTICHAR_PRICE;
    case ItemType::ButterflyFish:
        return d.BUTTERFLY_PRICE;
    case ItemType::FlowerHorn:
        return d.FLOWERHORN_PRICE;
    // From here on the prices are constants, so remote tunables have no effect on these kinds.
    case ItemType::GoldenFish:
        return 100;
    case ItemType::Discus:
        return 700;
    case ItemType::Pike:
        return 750;
    case ItemType::LionFish:
        return 800;
    case ItemType::Arowana_2:
        return 850;
    case ItemType::TiggerFish:
        return 900;
    case ItemType::Perch:
        return 950;
    case ItemType::Mandarin:
        return 1000;
    case ItemType::Koi_2:
        return 1050;
    case ItemType::Angler_2:
        return 2000;
    case ItemType::Cod:
        return 1100;
    case ItemType::Eelpot:
        return 1500;
    case ItemType::Flounder:
        return 1300;
    case ItemType::JellyFish_2:
        return 1600;
    case ItemType::Nelma:
        return 1400;
    case ItemType::PinkSalmon:
        return 1200;
    case ItemType::Seal:
        return 1800;
    // Kinds without a case, Cash and Gem among them, have no sale price; a row for one ends up
    // with 0 whatever its content says.
    default:
        return 0;
    }
}

void ItemTypeData::InitData() const {
    if (built_) return;
    built_ = true;
    // Needed on a rebuild: entries left from the previous build would make each kind still in the
    // list look like a duplicate and keep its old values.
    data_.clear();
    problems_.clear();
    for (const ItemData& raw : RawData) {
        // The first row wins. Two Prawn rows with levels 1 and 3 leave level 1 in the table and
        // add one problem.
        if (data_.count(raw.Type)) {
            problems_.push_back("item kind " + std::string(ItemTypeName(raw.Type)) + " is entered twice");
            continue;
        }
        ItemData entry = raw;
        // The authored price is dropped here: a Discus row with Price 5 is stored with 700.
        entry.Price = CataloguePrice(raw.Type);
        data_.emplace(raw.Type, std::move(entry));
    }
    // A copy, so a later edit of LegendaryTypes shows in Legendaries() only after the next build.
    legendaries_ = LegendaryTypes;
}

const std::map<ItemType, ItemData>& ItemTypeData::Data() const {
    InitData();
    return data_;
}

const std::vector<ItemType>& ItemTypeData::Legendaries() const {
    InitData();
    return legendaries_;
}

const std::vector<std::string>& ItemTypeData::Problems() const {
    InitData();
    return problems_;
}

// The pointer leads into data_, and a rebuild clears that map. Use it at once rather than keeping
// it across a content reload.
const ItemData* ItemTypeData::Find(ItemType type) const {
    InitData();
    auto it = data_.find(type);
    return it == data_.end() ? nullptr : &it->second;
}

// 0 means either that the catalogue has no such kind or that its price is 0; call Find to tell
// them apart.
int32_t ItemTypeData::GetPrice(ItemType type) const {
    const ItemData* e = Find(type);
    return e ? e->Price : 0;
}

int32_t ItemTypeData::GetLevel(ItemType type) const {
    const ItemData* e = Find(type);
    return e ? e->FishLevel : 0;
}

std::string ItemTypeData::GetIcon(ItemType type) const {
    const ItemData* e = Find(type);
    return e ? e->Icon : std::string{};
}

std::string ItemTypeData::GetTemplate(ItemType type) const {
    const ItemData* e = Find(type);
    return e ? e->Template : std::string{};
}

// Looks in the LegendaryTypes list alone. A kind given a world in LegendaryDatas but absent from
// that list is not legendary here.
bool ItemTypeData::IsLegendary(ItemType type) const {
    const auto& l = Legendaries();
    return std::find(l.begin(), l.end(), type) != l.end();
}

// Filters the raw list directly, keeping its order and any repeats. Index 0 gives the kinds of
// world 1, and an index nobody uses gives an empty list.
std::vector<ItemType> ItemTypeData::GetLegendaries(int32_t worldIndex) const {
    InitData();
    std::vector<ItemType> out;
    for (const LegendaryData& d : LegendaryDatas)
        if (d.worldIndex == worldIndex) out.push_back(d.type);
    return out;
}

void ItemTypeData::Fields(eng::FieldVisitor& v) {
    v.List("RawData", RawData);
    // Kinds are listed by name in content, each read like the kinds of the other two lists, so an
    // unknown name is reported there; it is then left out of the list.
    constexpr auto kUnread = static_cast<ItemType>(-1);
    // The first callback sizes the list and marks each slot unread, the second reads one slot. Of
    // three names with the second unknown, slot 1 keeps the mark and two kinds remain after the
    // erase.
    v.RecordList(
        "LegendaryTypes", LegendaryTypes.size(), [&](size_t n) { LegendaryTypes.assign(n, kUnread); },
        [&](size_t i, eng::FieldVisitor& entry) { entry.Enum("", LegendaryTypes[i], Names()); });
    std::erase(LegendaryTypes, kUnread);
    v.List("LegendaryDatas", LegendaryDatas);
    // The next lookup must rebuild, or it would go on answering from the old lists.
    built_ = false;
}

} // namespace game
