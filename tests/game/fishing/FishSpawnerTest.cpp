/*
 * Checks how a spawner stocks a tank for a given player level and how it replaces fish that are
 * picked. Tests build a spawner from a list of kinds with counts per level, call checkLevel by
 * hand and compare the tracked counts. Picked fish leave the tracked list but are counted as
 * awaited until their delay ends, which affects later stocking. A spawner with no kinds serves
 * only as a factory for single fish.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/game/fishing/FishFixture.h"

using namespace game;
using namespace fishtest;

namespace {
class FishSpawnerTest : public ::testing::Test, public FishFixture {
protected:
    FishSpawnerTest() {
        // Names the templates registered by FishFixture, whose constructor has already run, and
        // repeats the levels given to the fish there.
        catalogue.RawData = {
            {ItemType::ClownFish, "TestFishA", "", 80, 1},
            {ItemType::SeaHorse, "TestFishB", "", 120, 2},
            {ItemType::Crab, "TestFishHigh", "", 250, 7},
            {ItemType::Dolphin, "TestDolphin", "", 0, 30},
        };
        catalogue.LegendaryTypes = {ItemType::Dolphin};
    }
    // Sets all fields before the object is spawned, so the component starts with its catalogue,
    // tank and counts in place. The respawn override makes the given delay apply.
    FishSpawner* Spawner(std::vector<SpawnData> datas, float respawn = 10.0f) {
        auto* o = engine.CreateDetached("Spawner");
        auto* s = o->AddComponent<FishSpawner>();
        s->ItemData = &catalogue;
        s->TargetTank = area;
        s->Datas = std::move(datas);
        s->OverrideRespawnTime = true;
        s->spawnTimer = respawn;
        engine.Spawn(o);
        return s;
    }
    ItemTypeData catalogue;
};
} // namespace

TEST_F(FishSpawnerTest, KeepsEachKindAtItsCountForTheLevelRemovingTheOldestFirst) {
    FishSpawner* s = Spawner({{ItemType::ClownFish, {5, 3}}});
    s->checkLevel(1);
    ASSERT_EQ(s->TrackedCount(ItemType::ClownFish), 5);
    // Copies the list, because the next checkLevel changes the tracked one. Going from 5 to 3 must
    // retire the first two fish and leave the third active.
    const auto first = s->AvailableFish[ItemType::ClownFish];
    s->checkLevel(2);
    EXPECT_EQ(s->TrackedCount(ItemType::ClownFish), 3);
    EXPECT_FALSE(first[0]->Object().ActiveSelf());
    EXPECT_FALSE(first[1]->Object().ActiveSelf());
    EXPECT_TRUE(first[2]->Object().ActiveSelf());
    s->checkLevel(9); // the last entry serves every level above
    EXPECT_EQ(s->TrackedCount(ItemType::ClownFish), 3);
    for (const auto& f : s->AvailableFish[ItemType::ClownFish])
        EXPECT_TRUE(s->TargetTank->IsInTank(f->Object().Position()));
}

TEST_F(FishSpawnerTest, KindsEnterThreeLevelsAheadAndLegendariesAlways) {
    FishSpawner* s = Spawner({{ItemType::Crab, {2}}, {ItemType::Dolphin, {1}}});
    struct Case {
        int level;
        int crabs;
    };
    // The crab is level 7, so it first appears at 7 - 3 = 4. The largest int checks that looking
    // three levels ahead does not overflow. The dolphin is level 30 but legendary, so it is there
    // from level 1.
    const Case cases[] = {{1, 0}, {3, 0}, {4, 2}, {5, 2}, {std::numeric_limits<int>::max(), 2}};
    for (const Case& c : cases) {
        s->checkLevel(c.level);
        EXPECT_EQ(s->TrackedCount(ItemType::Crab), c.crabs) << c.level;
        EXPECT_EQ(s->TrackedCount(ItemType::Dolphin), 1);
    }
}

TEST_F(FishSpawnerTest, APickedFishIsReplacedAfterTheDelayAndCountsForEveryKindMeanwhile) {
    FishSpawner* s = Spawner({{ItemType::ClownFish, {2, 2}}, {ItemType::SeaHorse, {3, 3}}}, 10.0f);
    s->checkLevel(2);
    ASSERT_EQ(s->TrackedCount(ItemType::SeaHorse), 3);
    TestCarrier* c = Carrier({0, 0, 0});
    for (int i = 0; i < 2; ++i) {
        // Takes index 0 both times, because the first picked fish has already left the tracked
        // list and the second has moved up.
        Fish* f = s->AvailableFish[ItemType::ClownFish][0].Get();
        ASSERT_TRUE(c->PickItem(*f));
    }
    EXPECT_EQ(s->InRespawnCount, 2);
    EXPECT_EQ(s->TrackedCount(ItemType::ClownFish), 0);
    // The two awaited clown fish count for the sea horses too: 3 + 2 > 3 removes two of them.
    s->checkLevel(2);
    EXPECT_EQ(s->TrackedCount(ItemType::SeaHorse), 1);
    // The two awaited clown fish already meet their count of 2, so checkLevel adds no extra ones
    // before the delay ends.
    EXPECT_EQ(s->TrackedCount(ItemType::ClownFish), 0);
    // Stops five frames short of the ten seconds, and the next ten frames pass the mark, so the
    // fish must return on time and not just eventually.
    Frames(60 * 10 - 5);
    EXPECT_EQ(s->TrackedCount(ItemType::ClownFish), 0);
    Frames(10);
    EXPECT_EQ(s->TrackedCount(ItemType::ClownFish), 2);
    EXPECT_EQ(s->InRespawnCount, 0);
}

TEST_F(FishSpawnerTest, AFactoryMakesUntrackedFishWithoutRespawn) {
    // With no kinds listed, the spawner is left out of the Spawners list. The fish it makes can
    // move and has its tank, but has no pick handler, so picking it starts no respawn. An unknown
    // template gives null.
    FishSpawner* s = Spawner({});
    Fish* f = s->Spawn("TestFishA", false);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->CanMove);
    EXPECT_EQ(f->Tank, area);
    EXPECT_FALSE(f->OnPick);
    EXPECT_TRUE(s->AvailableFish.empty());
    EXPECT_TRUE(FishSpawner::Spawners(engine).empty());
    EXPECT_EQ(s->Spawn("NoSuchTemplate", true), nullptr);
}

TEST_F(FishSpawnerTest, ABrokenLevelStocksAsLevelOne) {
    FishSpawner* s = Spawner({{ItemType::ClownFish, {4, 2}}});
    // A level below 1 has no entry of its own, so the first count, 4, is used instead of an index
    // before the start of the list.
    s->checkLevel(-5);
    EXPECT_EQ(s->TrackedCount(ItemType::ClownFish), 4);
}
