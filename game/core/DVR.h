// The remote tunables: prices and a few timers that the publisher's remote configuration may
// change without a new build. Each field is looked up once per run, at the first use of any of
// them, as "I_" + its name with the built-in default below; it does not change afterwards. A
// remote value is saturated into 32 bits and clamped to a sane range, so a configuration typo can
// neither make a price free nor freeze a loop; the defaults all lie inside those ranges.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace eng {
class Engine;
}

namespace game {

struct DVR {
    int32_t AQUARIUM_PRICE_ONE = 100;
    int32_t AQUARIUM_PRICE_TWO = 300;
    int32_t AQUARIUM_PRICE_THREE = 700;
    int32_t AQUARIUM_PRICE_FOUR = 1500;
    int32_t AQUARIUM_PRICE_FIVE = 100;
    int32_t AQUARIUM_PRICE_SIX = 1000;
    int32_t AQUARIUM_PRICE_SEVEN = 2000;
    int32_t AQUARIUM_PRICE_EIGHT = 2900;
    int32_t AQUARIUM_PRICE_NINE = 4000;
    int32_t AQUARIUM_PRICE_TEN = 6000;
    int32_t AQUARIUM_PRICE_ELEVEN = 8000;
    int32_t AQUARIUM_PRICE_TWELVE = 10000;
    int32_t AQUARIUM_PRICE_THIRTEEN = 100;
    int32_t AQUARIUM_PRICE_FOURTEEN = 2500;
    int32_t AQUARIUM_PRICE_FIFTEEN = 7000;
    int32_t AQUARIUM_PRICE_SIXTEEN = 15000;
    int32_t AQUARIUM_PRICE_SEVENTEEN = 22000;
    int32_t AQUARIUM_PRICE_EIGHTEEN = 30000;
    int32_t AQUARIUM_PRICE_NINETEEN = 40000;
    int32_t AQUARIUM_PRICE_TWENTY = 55000;
    int32_t AQUARIUM_PRICE_TWENTY_ONE = 100;
    int32_t AQUARIUM_PRICE_TWENTY_TWO = 5000;
    int32_t AQUARIUM_PRICE_TWENTY_THREE = 12000;
    int32_t AQUARIUM_PRICE_TWENTY_FOUR = 22000;
    int32_t AQUARIUM_PRICE_TWENTY_FIVE = 30000;
    int32_t AQUARIUM_PRICE_TWENTY_SIX = 40000;
    int32_t AQUARIUM_PRICE_TWENTY_SEVEN = 70000;
    int32_t AQUARIUM_PRICE_TWENTY_EIGHT = 120000;
    int32_t EXPANSION_WORLDTWO_ONE = 1000;
    int32_t EXPANSION_WORLDTHREE_ONE = 10000;
    int32_t EXPANSION_WORLDTHREE_TWO = 20000;
    int32_t EXPANSION_WORLDFOUR_ONE = 10000;
    int32_t EXPANSION_WORLDFOUR_TWO = 20000;
    int32_t WORLD_TWO_DOOR = 2000;
    int32_t CLOWNFISH_PRICE = 80;
    int32_t SEAHORSE_PRICE = 120;
    int32_t LOBSTER_PRICE = 250;
    int32_t CRAB_PRICE = 250;
    int32_t MUDSKEEPER_PRICE = 270;
    int32_t AROWANA_PRICE = 290;
    int32_t SQUID_PRICE = 310;
    int32_t TONA_PRICE = 330;
    int32_t PIRANHA_PRICE = 350;
    int32_t CARP_PRICE = 380;
    int32_t SALAMON_PRICE = 400;
    int32_t TURTLE_PRICE = 400;
    int32_t BUTTERFLY_PRICE = 400;
    int32_t FLOWERHORN_PRICE = 450;
    int32_t ARCTICHAR_PRICE = 450;
    int32_t PSEUDOCHROMIS_PRICE = 470;
    int32_t MOORISH_PRICE = 500;
    int32_t FLYING_FISH_PRICE = 500;
    int32_t SURGEON_PRICE = 550;
    int32_t PUFFER_PRICE = 550;
    int32_t PROWNTWO_PRICE = 570;
    int32_t ANGLER_PRICE = 600;
    int32_t JELLYFISH_PRICE = 600;
    int32_t CATFISH_PRICE = 640;
    int32_t GOLDFISH_PRICE = 650;
    int32_t CROCODILE_PRICE = 650;
    int32_t KOI_PRICE = 750;
    int32_t PROWN_PRICE = 1000;
    int32_t TUTORIALGEMS = 2;
    int32_t FISHRESPAWNTIMER = 30;
    int32_t RV_SPAWN_TIMER = 60;
    int32_t CHESTMULTIPLIER = 300;
    int32_t BRIEFCASEMULTIPLIER = 150;

    // The table of `engine`, filled on first use.
    static const DVR& Get(eng::Engine& engine);
    static const DVR& Get(); // of the running engine

    // Tank unlock price for a fish level: the AQUARIUM_PRICE tunables for 1 to 28, else 1000.
    static int32_t AquariumPrice(int fishLevel);
    // Expansion price for a world number and a position in its expansion list (from 0), else 2000.
    static int32_t ExpansionPrice(int world, int position);

    struct Entry {
        std::string_view name; // the key is "I_" + name
        int32_t DVR::*field;
        int32_t def;
        int32_t min;
        int32_t max;
    };
    static std::span<const Entry> Table();
};

} // namespace game
