// Every kind of thing the game counts, carries or pays: the two currencies, the fish species and
// the special fish. The names appear verbatim in save keys and analytics texts, and the numbers in
// saved item-count maps, so neither may change.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class ItemType : int32_t {
    Cash = 0,
    Prawn = 1,
    Narwhale = 2,
    Octopus = 3,
    ClownFish = 4,
    Lobster = 5,
    SeaHorse = 6,
    Crocodile = 7,
    JellyFish = 8,
    CatFish = 9,
    Turtle = 10,
    RiverDolphin = 11,
    Squid = 12,
    Crab = 13,
    Whale = 14,
    Mudskipper = 15,
    Piranha = 16,
    Tuna = 17,
    Carp = 18,
    Salmon = 19,
    Dolphin = 20,
    Beluga = 21,
    ArowAna = 22,
    Koi = 23,
    Angler = 24,
    Pseudochromis = 25,
    Surgeon = 26,
    Moorish = 27,
    HammerHead = 28,
    Puffer = 29,
    GoldFish = 30,
    Prawn_2 = 31,
    FlyingFish = 32,
    ArcticChar = 33,
    ButterflyFish = 34,
    FlowerHorn = 35,
    GoldenFish = 36,
    Discus = 37,
    Pike = 38,
    LionFish = 39,
    Arowana_2 = 40,
    TiggerFish = 41,
    Perch = 42,
    Mandarin = 43,
    Koi_2 = 44,
    Stingray = 45,
    Stingray_2 = 46,
    SawFish = 47,
    Angler_2 = 48,
    Cod = 49,
    Eelpot = 50,
    Flounder = 51,
    JellyFish_2 = 52,
    Nelma = 53,
    PinkSalmon = 54,
    Seal = 55,
    Walrus = 56,
    Penguin = 57,
    Gem = 58,
    Orca = 59,
    AdFish = 60,
};

inline constexpr int32_t kItemTypeCount = 61;

// The names indexed by value, for content fields and the inspector.
const std::array<std::string_view, kItemTypeCount>& ItemTypeNames();
// The enumeration name ("ClownFish"); "" for a number outside the enumeration.
std::string_view ItemTypeName(ItemType type);
std::optional<ItemType> ParseItemType(std::string_view name);
std::optional<ItemType> ItemTypeFromNumber(int64_t number);
bool IsCurrency(ItemType type);

} // namespace game
