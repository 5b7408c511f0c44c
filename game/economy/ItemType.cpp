/*
 * Converts item types to and from their names and numbers through one table indexed by the
 * enumeration's value.
 */
#include "game/economy/ItemType.h"

namespace game {

namespace {
// The order must match ItemType exactly, as the position is the value: "Gem" sits at index 58. A
// list that is too short still compiles and leaves empty names at the end.
constexpr std::array<std::string_view, kItemTypeCount> kNames = {
    "Cash",       "Prawn",      "Narwhale", "Octopus",     "ClownFish",     "Lobster",    "SeaHorse",
    "Crocodile",  "JellyFish",  "CatFish",  "Turtle",      "RiverDolphin",  "Squid",      "Crab",
    "Whale",      "Mudskipper", "Piranha",  "Tuna",        "Carp",          "Salmon",     "Dolphin",
    "Beluga",     "ArowAna",    "Koi",      "Angler",      "Pseudochromis", "Surgeon",    "Moorish",
    "HammerHead", "Puffer",     "GoldFish", "Prawn_2",     "FlyingFish",    "ArcticChar", "ButterflyFish",
    "FlowerHorn", "GoldenFish", "Discus",   "Pike",        "LionFish",      "Arowana_2",  "TiggerFish",
    "Perch",      "Mandarin",   "Koi_2",    "Stingray",    "Stingray_2",    "SawFish",    "Angler_2",
    "Cod",        "Eelpot",     "Flounder", "JellyFish_2", "Nelma",         "PinkSalmon", "Seal",
    "Walrus",     "Penguin",    "Gem",      "Orca",        "AdFish",
};
} // namespace

const std::array<std::string_view, kItemTypeCount>& ItemTypeNames() {
    return kNames;
}

std::string_view ItemTypeName(ItemType type) {
    const auto i = static_cast<int32_t>(type);
    return i >= 0 && i < kItemTypeCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

// The match is exact, including case: "ArowAna" is found, "Arowana" is not.
std::optional<ItemType> ParseItemType(std::string_view name) {
    for (int32_t i = 0; i < kItemTypeCount; ++i)
        if (kNames[static_cast<size_t>(i)] == name) return static_cast<ItemType>(i);
    return std::nullopt;
}

std::optional<ItemType> ItemTypeFromNumber(int64_t number) {
    // Checked in 64 bits before the cast, since a number like 4294967296 could otherwise narrow to
    // 0 and pass for Cash.
    if (number < 0 || number >= kItemTypeCount) return std::nullopt;
    return static_cast<ItemType>(number);
}

bool IsCurrency(ItemType type) {
    return type == ItemType::Cash || type == ItemType::Gem;
}

} // namespace game
