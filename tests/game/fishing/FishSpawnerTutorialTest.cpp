/*
 * Plays the fishing lesson through with a real player: the constructor registers the fish the
 * lesson hands out, and Lesson() builds a tutorial spawner with its own tank and counts its start
 * and complete events. The stored prefs are written before MakePlayer, then the lesson is targeted
 * and the two counters are read.
 */
#include <gtest/gtest.h>

#include "game/aquarium/TankCalculator.h"
#include "game/core/Pool.h"
#include "game/economy/ItemTypeData.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner_Tutorial.h"
#include "game/items/CarrierPack.h"
#include "game/player/PlayerFixture.h"

using namespace game;

namespace {
class FishSpawnerTutorialTest : public test::PlayerFixture {
protected:
    FishSpawnerTutorialTest() {
        catalogue.RawData = {{ItemType::ClownFish, "LessonFish", "", 80, 1}};
        Pool::RegisterTemplate("LessonFish", [this] {
            auto* o = engine.CreateObject("Fish");
            auto* f = o->AddComponent<Fish>();
            f->Type = ItemType::ClownFish;
            f->XMaxAngle = 90.0f;
            // Differs from the LessonSpeed of 0.5 set below, so a test can tell the lesson's
            // override from the fish's own speed.
            f->MoveSpeed = 2.0f;
            return o;
        });
    }
    FishSpawner_Tutorial* Lesson(int needed) {
        // Detached, so that the fields are filled in before Spawn hands the object to the engine.
        auto* o = engine.CreateDetached("Lesson");
        o->SetLocalPosition({0, 0, 30});
        auto* area = o->AddComponent<TankCalculator_Cube>();
        auto* s = o->AddComponent<FishSpawner_Tutorial>();
        s->ItemData = &catalogue;
        s->TargetTank = area;
        s->Datas = {{ItemType::ClownFish, {3}}};
        s->NeededCount = needed;
        s->OverrideMovement = true;
        s->LessonSpeed = 0.5f;
        engine.Spawn(o);
        s->OnTutorialStart.Add([this] { ++starts; });
        s->OnTutorialComplete.Add([this] { ++completes; });
        return s;
    }
    ItemTypeData catalogue;
    int starts = 0, completes = 0;
};
} // namespace

TEST_F(FishSpawnerTutorialTest, StartsAtTheKindsLevelAndCompletesOnTheNeededCount) {
    engine.GetPrefs().SetInt("player_Level_", 0);
    MakePlayer();
    FishSpawner_Tutorial* lesson = Lesson(2);
    lesson->OnTutorialTargeted();
    EXPECT_EQ(starts, 0) << "level 0 may not hook a level-1 kind";
    player->IncreaseFishingLevel(1);
    ASSERT_EQ(starts, 1);
    ASSERT_EQ(lesson->LessonFish.size(), 3u);
    EXPECT_TRUE(FishSpawner::Spawners(engine).empty()) << "the lesson is not a sea spawner";
    Fish* first = lesson->CurrentFish();
    EXPECT_FLOAT_EQ(first->MoveSpeed, 0.5f);
    EXPECT_EQ(lesson->BasePoint(), first->Object().Position());

    player->AddToInventory(ItemType::ClownFish, 1);
    first->Picked();
    EXPECT_FLOAT_EQ(first->MoveSpeed, 2.0f) << "its own speed comes back when it is picked";
    EXPECT_NE(lesson->CurrentFish(), first);
    EXPECT_EQ(completes, 0);
    // Only additions move the lesson on: +1, -1, +1 makes two catches, which meets the need of 2
    // and leaves 2 stored.
    player->AddToInventory(ItemType::ClownFish, -1); // poured out: not a catch
    player->AddToInventory(ItemType::ClownFish, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(engine.GetPrefs().GetInt("Catch_ClownFish", -1), 2);
}

TEST_F(FishSpawnerTutorialTest, AStoredCountAboveTheNeedCompletesAtOnce) {
    engine.GetPrefs().SetInt("player_Level_", 1);
    // Seven stored against a need of three: completion must not wait for an exact match, and the
    // start event still fires once.
    engine.GetPrefs().SetInt("Catch_ClownFish", 7);
    MakePlayer();
    FishSpawner_Tutorial* lesson = Lesson(3);
    lesson->OnTutorialTargeted();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
}
