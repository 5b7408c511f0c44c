/*
 * Holds the tunable numbers of the game and fills them from the remote configuration. One table
 * ties each key to a field, its default and its limits, and the first Get for an engine walks that
 * table once, clamping what it reads. Later calls return the same stored values, so a
 * configuration that changes afterwards has no effect on them. The two price lookups map a fish
 * level or an expansion position to one of these fields and fall back to a fixed price when none
 * matches.
 */
#include "game/core/DVR.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "engine/services/RemoteConfig.h"

namespace game {

namespace {
// The lower limit of 1 keeps tank, expansion and door prices above zero whatever the remote value
// is.
constexpr int32_t kPriceMin = 1;
constexpr int32_t kPriceMax = 100000000;
// Fish prices use this upper limit with a lower limit of 0, so a remote value may set them to
// zero.
constexpr int32_t kFishPriceMax = 10000000;

// Each row gives the name, the field, the default, the minimum and the maximum. The size must
// equal the number of rows: extra rows do not compile, but a size too large leaves blank rows with
// a null field pointer, which the fill loop would write through. A new tunable needs a field in
// DVR, a row here and a larger size. The defaults repeat the field initialisers in the header;
// after the fill the ones here count, so change both together.
const std::array<DVR::Entry, 67> kTable{{
    {"AQUARIUM_PRICE_ONE", &DVR::AQUARIUM_PRICE_ONE, 100, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWO", &DVR::AQUARIUM_PRICE_TWO, 300, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_THREE", &DVR::AQUARIUM_PRICE_THREE, 700, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_FOUR", &DVR::AQUARIUM_PRICE_FOUR, 1500, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_FIVE", &DVR::AQUARIUM_PRICE_FIVE, 100, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_SIX", &DVR::AQUARIUM_PRICE_SIX, 1000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_SEVEN", &DVR::AQUARIUM_PRICE_SEVEN, 2000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_EIGHT", &DVR::AQUARIUM_PRICE_EIGHT, 2900, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_NINE", &DVR::AQUARIUM_PRICE_NINE, 4000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TEN", &DVR::AQUARIUM_PRICE_TEN, 6000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_ELEVEN", &DVR::AQUARIUM_PRICE_ELEVEN, 8000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWELVE", &DVR::AQUARIUM_PRICE_TWELVE, 10000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_THIRTEEN", &DVR::AQUARIUM_PRICE_THIRTEEN, 100, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_FOURTEEN", &DVR::AQUARIUM_PRICE_FOURTEEN, 2500, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_FIFTEEN", &DVR::AQUARIUM_PRICE_FIFTEEN, 7000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_SIXTEEN", &DVR::AQUARIUM_PRICE_SIXTEEN, 15000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_SEVENTEEN", &DVR::AQUARIUM_PRICE_SEVENTEEN, 22000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_EIGHTEEN", &DVR::AQUARIUM_PRICE_EIGHTEEN, 30000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_NINETEEN", &DVR::AQUARIUM_PRICE_NINETEEN, 40000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY", &DVR::AQUARIUM_PRICE_TWENTY, 55000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY_ONE", &DVR::AQUARIUM_PRICE_TWENTY_ONE, 100, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY_TWO", &DVR::AQUARIUM_PRICE_TWENTY_TWO, 5000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY_THREE", &DVR::AQUARIUM_PRICE_TWENTY_THREE, 12000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY_FOUR", &DVR::AQUARIUM_PRICE_TWENTY_FOUR, 22000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY_FIVE", &DVR::AQUARIUM_PRICE_TWENTY_FIVE, 30000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY_SIX", &DVR::AQUARIUM_PRICE_TWENTY_SIX, 40000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY_SEVEN", &DVR::AQUARIUM_PRICE_TWENTY_SEVEN, 70000, kPriceMin, kPriceMax},
    {"AQUARIUM_PRICE_TWENTY_EIGHT", &DVR::AQUARIUM_PRICE_TWENTY_EIGHT, 120000, kPriceMin, kPriceMax},
    {"EXPANSION_WORLDTWO_ONE", &DVR::EXPANSION_WORLDTWO_ONE, 1000, kPriceMin, kPriceMax},
    {"EXPANSION_WORLDTHREE_ONE", &DVR::EXPANSION_WORLDTHREE_ONE, 10000, kPriceMin, kPriceMax},
    {"EXPANSION_WORLDTHREE_TWO", &DVR::EXPANSION_WORLDTHREE_TWO, 20000, kPriceMin, kPriceMax},
    {"EXPANSION_WORLDFOUR_ONE", &DVR::EXPANSION_WORLDFOUR_ONE, 10000, kPriceMin, kPriceMax},
    {"EXPANSION_WORLDFOUR_TWO", &DVR::EXPANSION_WORLDFOUR_TWO, 20000, kPriceMin, kPriceMax},
    {"WORLD_TWO_DOOR", &DVR::WORLD_TWO_DOOR, 2000, kPriceMin, kPriceMax},
    {"CLOWNFISH_PRICE", &DVR::CLOWNFISH_PRICE, 80, 0, kFishPriceMax},
    {"SEAHORSE_PRICE", &DVR::SEAHORSE_PRICE, 120, 0, kFishPriceMax},
    {"LOBSTER_PRICE", &DVR::LOBSTER_PRICE, 250, 0, kFishPriceMax},
    {"CRAB_PRICE", &DVR::CRAB_PRICE, 250, 0, kFishPriceMax},
    {"MUDSKEEPER_PRICE", &DVR::MUDSKEEPER_PRICE, 270, 0, kFishPriceMax},
    {"AROWANA_PRICE", &DVR::AROWANA_PRICE, 290, 0, kFishPriceMax},
    {"SQUID_PRICE", &DVR::SQUID_PRICE, 310, 0, kFishPriceMax},
    {"TONA_PRICE", &DVR::TONA_PRICE, 330, 0, kFishPriceMax},
    {"PIRANHA_PRICE", &DVR::PIRANHA_PRICE, 350, 0, kFishPriceMax},
    {"CARP_PRICE", &DVR::CARP_PRICE, 380, 0, kFishPriceMax},
    {"SALAMON_PRICE", &DVR::SALAMON_PRICE, 400, 0, kFishPriceMax},
    {"TURTLE_PRICE", &DVR::TURTLE_PRICE, 400, 0, kFishPriceMax},
    {"BUTTERFLY_PRICE", &DVR::BUTTERFLY_PRICE, 400, 0, kFishPriceMax},
    {"FLOWERHORN_PRICE", &DVR::FLOWERHORN_PRICE, 450, 0, kFishPriceMax},
    {"ARCTICHAR_PRICE", &DVR::ARCTICHAR_PRICE, 450, 0, kFishPriceMax},
    {"PSEUDOCHROMIS_PRICE", &DVR::PSEUDOCHROMIS_PRICE, 470, 0, kFishPriceMax},
    {"MOORISH_PRICE", &DVR::MOORISH_PRICE, 500, 0, kFishPriceMax},
    {"FLYING_FISH_PRICE", &DVR::FLYING_FISH_PRICE, 500, 0, kFishPriceMax},
    {"SURGEON_PRICE", &DVR::SURGEON_PRICE, 550, 0, kFishPriceMax},
    {"PUFFER_PRICE", &DVR::PUFFER_PRICE, 550, 0, kFishPriceMax},
    {"PROWNTWO_PRICE", &DVR::PROWNTWO_PRICE, 570, 0, kFishPriceMax},
    {"ANGLER_PRICE", &DVR::ANGLER_PRICE, 600, 0, kFishPriceMax},
    {"JELLYFISH_PRICE", &DVR::JELLYFISH_PRICE, 600, 0, kFishPriceMax},
    {"CATFISH_PRICE", &DVR::CATFISH_PRICE, 640, 0, kFishPriceMax},
    {"GOLDFISH_PRICE", &DVR::GOLDFISH_PRICE, 650, 0, kFishPriceMax},
    {"CROCODILE_PRICE", &DVR::CROCODILE_PRICE, 650, 0, kFishPriceMax},
    {"KOI_PRICE", &DVR::KOI_PRICE, 750, 0, kFishPriceMax},
    {"PROWN_PRICE", &DVR::PROWN_PRICE, 1000, 0, kFishPriceMax},
    {"TUTORIALGEMS", &DVR::TUTORIALGEMS, 2, 0, 10000},
    {"FISHRESPAWNTIMER", &DVR::FISHRESPAWNTIMER, 30, 1, 86400},
    {"RV_SPAWN_TIMER", &DVR::RV_SPAWN_TIMER, 60, 0, 86400},
    {"CHESTMULTIPLIER", &DVR::CHESTMULTIPLIER, 300, 0, 10000000},
    {"BRIEFCASEMULTIPLIER", &DVR::BRIEFCASEMULTIPLIER, 150, 0, 10000000},
}};

// Position is fish level minus one, so the order matters: swapping two entries swaps the prices of
// two levels. The array's size is also the highest level AquariumPrice accepts.
constexpr std::array<int32_t DVR::*, 28> kAquariumPrices{
    &DVR::AQUARIUM_PRICE_ONE,         &DVR::AQUARIUM_PRICE_TWO,          &DVR::AQUARIUM_PRICE_THREE,
    &DVR::AQUARIUM_PRICE_FOUR,        &DVR::AQUARIUM_PRICE_FIVE,         &DVR::AQUARIUM_PRICE_SIX,
    &DVR::AQUARIUM_PRICE_SEVEN,       &DVR::AQUARIUM_PRICE_EIGHT,        &DVR::AQUARIUM_PRICE_NINE,
    &DVR::AQUARIUM_PRICE_TEN,         &DVR::AQUARIUM_PRICE_ELEVEN,       &DVR::AQUARIUM_PRICE_TWELVE,
    &DVR::AQUARIUM_PRICE_THIRTEEN,    &DVR::AQUARIUM_PRICE_FOURTEEN,     &DVR::AQUARIUM_PRICE_FIFTEEN,
    &DVR::AQUARIUM_PRICE_SIXTEEN,     &DVR::AQUARIUM_PRICE_SEVENTEEN,    &DVR::AQUARIUM_PRICE_EIGHTEEN,
    &DVR::AQUARIUM_PRICE_NINETEEN,    &DVR::AQUARIUM_PRICE_TWENTY,       &DVR::AQUARIUM_PRICE_TWENTY_ONE,
    &DVR::AQUARIUM_PRICE_TWENTY_TWO,  &DVR::AQUARIUM_PRICE_TWENTY_THREE, &DVR::AQUARIUM_PRICE_TWENTY_FOUR,
    &DVR::AQUARIUM_PRICE_TWENTY_FIVE, &DVR::AQUARIUM_PRICE_TWENTY_SIX,   &DVR::AQUARIUM_PRICE_TWENTY_SEVEN,
    &DVR::AQUARIUM_PRICE_TWENTY_EIGHT};

// Kept per engine through State, so a second engine fills its own copy. Until filled is true,
// values holds just the header defaults.
struct DVRState {
    bool filled = false;
    DVR values;
};

// Saturating into 32 bits and clamping to the sane range is one clamp in 64 bits.
int32_t Checked(int64_t remote, const DVR::Entry& e) {
    // Clamping comes before the narrowing cast. For AQUARIUM_PRICE_ONE a remote 4294967297 becomes
    // 100000000, whereas casting first would wrap it to 1; a remote -5 becomes 1. The limits are
    // 32-bit numbers, so the cast cannot lose anything. std::clamp requires min not to exceed max
    // in every row.
    return static_cast<int32_t>(std::clamp<int64_t>(remote, e.min, e.max));
}
} // namespace

std::span<const DVR::Entry> DVR::Table() {
    // The span views the static table and owns nothing, so it stays usable for the whole run.
    return kTable;
}

const DVR& DVR::Get(eng::Engine& engine) {
    auto& state = engine.State<DVRState>();
    // Whatever the configuration answers on this first call is kept, so code that needs remote
    // prices has to wait until the configuration is ready before anything calls Get, as the price
    // appliers do with theirs.
    if (!state.filled) {
        state.filled = true;
        // A key the service holds with another kind than a whole number reads as its default.
        const auto& remote = engine.State<eng::RemoteConfig>();
        // The member pointer picks the field to write, so CARP_PRICE is asked for as
        // "I_CARP_PRICE" with default 380 and stored in that field. The default passes through the
        // clamp too, so one outside its row's limits would be changed.
        for (const Entry& e : kTable)
            state.values.*e.field = Checked(remote.GetInt("I_" + std::string(e.name), e.def), e);
    }
    // Returns a reference to the engine's stored values, not a copy.
    return state.values;
}

const DVR& DVR::Get() {
    // AquariumPrice and ExpansionPrice take this route, so they answer for the running engine and
    // not for one the caller chooses.
    return Get(eng::Engine::Get());
}

int32_t DVR::AquariumPrice(int fishLevel) {
    // Levels 0, -1 and 29 all give 1000. The size is cast to int so that a negative level is
    // compared as a signed number.
    if (fishLevel < 1 || fishLevel > static_cast<int>(kAquariumPrices.size())) return 1000;
    // Level 5 reads index 4, AQUARIUM_PRICE_FIVE, which is 100 by default. The range check above
    // keeps the index within 0 to 27.
    return Get().*kAquariumPrices[static_cast<size_t>(fishLevel - 1)];
}

int32_t DVR::ExpansionPrice(int world, int position) {
    const DVR& d = Get();
    // World 2 has a tunable for its first position only, so position 1 there falls through to
    // 2000.
    if (world == 2 && position == 0) return d.EXPANSION_WORLDTWO_ONE;
    if (world == 3 && position == 0) return d.EXPANSION_WORLDTHREE_ONE;
    // Positions count from 0 while the field names count from ONE, so position 1 in world 3 reads
    // EXPANSION_WORLDTHREE_TWO, 20000 by default.
    if (world == 3 && position == 1) return d.EXPANSION_WORLDTHREE_TWO;
    if (world == 4 && position == 0) return d.EXPANSION_WORLDFOUR_ONE;
    if (world == 4 && position == 1) return d.EXPANSION_WORLDFOUR_TWO;
    // Reached for world 1, for worlds above 4 and for positions past those listed. This price is
    // fixed and cannot be tuned remotely; a new expansion needs a field, a table row and a line
    // above.
    return 2000;
}

} // namespace game
