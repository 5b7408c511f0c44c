/*
 * Checks the table of tunable numbers: built-in defaults, overrides from remote configuration, and
 * the lookups by level or by world and position. Each test creates its own engine, installs a fake
 * remote where it needs one, and only then reads through DVR. That order matters because the first
 * read fixes the values for that engine. DVR is called without an engine argument, so a test
 * depends on having one alive.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "game/core/DVR.h"
#include "game/support/Services.h"

using game::DVR;

TEST(Tunables, WithoutRemoteConfigurationEveryValueIsItsDefault) {
    eng::Engine engine;
    // Each table entry pairs a member pointer with its default, so the loop covers every listed
    // field without naming it.
    for (const DVR::Entry& e : DVR::Table())
        EXPECT_EQ(DVR::Get().*e.field, e.def) << e.name;
    EXPECT_EQ(DVR::AquariumPrice(1), 100);
    EXPECT_EQ(DVR::AquariumPrice(9), 4000);
    EXPECT_EQ(DVR::AquariumPrice(28), 120000);
    // Levels 1 and 28 are priced, while 0 and 29 just outside them, like negative and huge levels,
    // fall back to 1000.
    for (int level : {0, 29, -3, 1000})
        EXPECT_EQ(DVR::AquariumPrice(level), 1000) << level;
    EXPECT_EQ(DVR::Get().WORLD_TWO_DOOR, 2000);
    EXPECT_EQ(DVR::Get().TUTORIALGEMS, 2);
    EXPECT_EQ(DVR::Get().FISHRESPAWNTIMER, 30);
    EXPECT_EQ(DVR::Get().RV_SPAWN_TIMER, 60);
    EXPECT_EQ(DVR::Get().CHESTMULTIPLIER, 300);
    EXPECT_EQ(DVR::Get().BRIEFCASEMULTIPLIER, 150);
}

TEST(Tunables, EveryFieldIsOneLookupOfItsOwnKey) {
    eng::Engine engine;
    auto& remote = test::SetRemote(engine, nlohmann::json::object());
    // The second call must not add lookups. The remote records each key asked for, so a repeated
    // read would double the count.
    DVR::Get();
    DVR::Get();
    std::set<std::string> unique(remote.Lookups().begin(), remote.Lookups().end());
    EXPECT_EQ(remote.Lookups().size(), DVR::Table().size());
    // Comparing the set with the list catches two fields sharing a key: the number of lookups
    // would still match, but the set would be smaller.
    EXPECT_EQ(unique.size(), DVR::Table().size());
    EXPECT_TRUE(unique.count("I_AQUARIUM_PRICE_TWENTY_EIGHT"));
    EXPECT_TRUE(unique.count("I_FLYING_FISH_PRICE"));
    EXPECT_TRUE(unique.count("I_EXPANSION_WORLDFOUR_TWO"));
}

TEST(Tunables, ExpansionPricesByWorldAndPosition) {
    eng::Engine engine;
    test::SetRemote(engine, {{"I_EXPANSION_WORLDTHREE_TWO", 25000}});
    EXPECT_EQ(DVR::ExpansionPrice(2, 0), 1000);
    EXPECT_EQ(DVR::ExpansionPrice(3, 0), 10000);
    // Positions count from zero, so position 1 in world 3 reads the key ending in TWO and gets the
    // remote 25000. A world or position without a price of its own, such as world 5, gives 2000.
    EXPECT_EQ(DVR::ExpansionPrice(3, 1), 25000);
    EXPECT_EQ(DVR::ExpansionPrice(3, 2), 2000);
    EXPECT_EQ(DVR::ExpansionPrice(4, 1), 20000);
    EXPECT_EQ(DVR::ExpansionPrice(2, 1), 2000);
    EXPECT_EQ(DVR::ExpansionPrice(5, 0), 2000);
}

TEST(Tunables, RemoteValuesAreSaturatedAndClampedToSaneRanges) {
    eng::Engine engine;
    test::SetRemote(engine, {
                                {"I_AQUARIUM_PRICE_NINE", 3000000000LL}, // past 32 bits: not a negative price
                                {"I_AQUARIUM_PRICE_TEN", -5}, // a free tank would never raise the level
                                {"I_WORLD_TWO_DOOR", 0},
                                {"I_CLOWNFISH_PRICE", 95},
                                {"I_SEAHORSE_PRICE", -40},
                                {"I_TUTORIALGEMS", -3},
                                {"I_FISHRESPAWNTIMER", 0},
                                {"I_RV_SPAWN_TIMER", 1LL << 40},
                                {"I_CHESTMULTIPLIER", INT64_MIN},
                            });
    const DVR& d = DVR::Get();
    // The value must be limited while still 64 bits wide. Cut to 32 bits, 3000000000 would become
    // -1294967296 and end up at the lower limit instead of the upper one.
    EXPECT_EQ(d.AQUARIUM_PRICE_NINE, 100000000);
    EXPECT_EQ(d.AQUARIUM_PRICE_TEN, 1);
    EXPECT_EQ(d.WORLD_TWO_DOOR, 1);
    EXPECT_EQ(d.CLOWNFISH_PRICE, 95);
    // Fish prices may go down to 0, unlike tank and door prices, which stop at 1.
    EXPECT_EQ(d.SEAHORSE_PRICE, 0);
    EXPECT_EQ(d.TUTORIALGEMS, 0);
    EXPECT_EQ(d.FISHRESPAWNTIMER, 1);
    // 1 << 40 has only zeros in its low 32 bits, so narrowing it first would give the timer's
    // minimum of 1 instead of this maximum.
    EXPECT_EQ(d.RV_SPAWN_TIMER, 86400);
    EXPECT_EQ(d.CHESTMULTIPLIER, 0);
}

TEST(Tunables, TableIsFrozenAtFirstUseInARun) {
    eng::Engine engine;
    test::SetRemote(engine, {{"I_CLOWNFISH_PRICE", 90}});
    EXPECT_EQ(DVR::Get().CLOWNFISH_PRICE, 90);
    test::SetRemote(engine, {{"I_CLOWNFISH_PRICE", 200}});
    EXPECT_EQ(DVR::Get().CLOWNFISH_PRICE, 90);

    // The first engine is still alive here, so the frozen values belong to an engine run and not
    // to the process, and reads follow the newer engine.
    eng::Engine nextRun; // the next launch sees the new value
    test::SetRemote(nextRun, {{"I_CLOWNFISH_PRICE", 200}});
    EXPECT_EQ(DVR::Get().CLOWNFISH_PRICE, 200);
}

// The service answers a key it holds with another kind (true/false) with the caller's fallback,
// so the fallback must be the built-in default: with 0, fish would sell for nothing and tanks and
// doors cost 1.
TEST(Tunables, AValueOfTheWrongKindKeepsItsBuiltInDefault) {
    eng::Engine engine;
    test::SetRemote(engine, {{"I_CLOWNFISH_PRICE", true},
                             {"I_AQUARIUM_PRICE_ONE", false},
                             {"I_WORLD_TWO_DOOR", "3000"},
                             {"I_TUTORIALGEMS", 2.5},
                             {"I_SEAHORSE_PRICE", nullptr},
                             {"I_CRAB_PRICE", 260}});
    const DVR& d = DVR::Get();
    EXPECT_EQ(d.CLOWNFISH_PRICE, 80);
    EXPECT_EQ(d.AQUARIUM_PRICE_ONE, 100);
    // Text is not parsed even when it holds digits: "3000" leaves the default 2000 in place.
    EXPECT_EQ(d.WORLD_TWO_DOOR, 2000);
    EXPECT_EQ(d.TUTORIALGEMS, 2);
    EXPECT_EQ(d.SEAHORSE_PRICE, 120);
    EXPECT_EQ(d.CRAB_PRICE, 260) << "the rest of the configuration still applies";
}
