/*
 * Checks what the analytics facade records and on which days the retention event reports. The
 * facade tests send events through static calls and read them back from the Analytics state of a
 * live engine, in the order they were sent. The retention tests simulate separate game launches:
 * each launch builds a new engine with a fixed clock and a copy of the store, and hands the
 * changed store to the next launch. The order of launches within a test therefore matters, because
 * each expectation depends on what earlier launches saved.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/AnalyticsNames.h"
#include "game/analytics/RetentionEvent.h"
#include "game/core/SaveData.h"
#include "game/support/FakeScenes.h"
#include "game/support/Services.h"

using namespace game;

// Zero, four and minus one sit just outside the valid range on both sides, so a plain cast from
// int to the enum would not pass.
TEST(AnalyticsFacade, ProgressionStatusMapsOnlyOneToThree) {
    const std::pair<int, eng::ProgressionStatus> cases[] = {
        {0, eng::ProgressionStatus::Undefined}, {1, eng::ProgressionStatus::Start},
        {2, eng::ProgressionStatus::Complete},  {3, eng::ProgressionStatus::Fail},
        {4, eng::ProgressionStatus::Undefined}, {-1, eng::ProgressionStatus::Undefined},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(AnalyticsManager::ConvertProgressionStatus(in), out) << in;
}

TEST(AnalyticsFacade, EventsReachTheServiceWithTheirValuesAndLevels) {
    // The tracking calls below take no engine argument, so the engine they report to has to be
    // constructed first.
    eng::Engine engine;
    using PS = AnalyticsManager::ProgressionStatus;
    AnalyticsManager::TrackDesignEvent(AnalyticsNames::FishCatch(3, ItemType::ClownFish));
    AnalyticsManager::TrackDesignEvent(AnalyticsNames::MoneySpent(7, "Aquarium"), 450.0f);
    AnalyticsManager::TrackDesignEventWithoutValue(AnalyticsNames::CatchRareFish(ItemType::Dolphin));
    AnalyticsManager::TrackProgressionEvent(PS::Complete, AnalyticsNames::BigAquariumEntrance, 4);
    AnalyticsManager::TrackProgressionEvent(PS::Start, AnalyticsNames::Ad, "ADFish", 0);
    // Nine is no valid status. The event must still be recorded, with its status falling back to
    // Undefined, rather than being dropped.
    AnalyticsManager::TrackProgressionEvent(static_cast<PS>(9), "a", "b", "c", 1);

    const auto& events = engine.State<eng::Analytics>().Events();
    // This is an assertion because the indexing below would read past the end if an event were
    // lost.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].name, "Fish_Catch:3:ClownFish");
    EXPECT_EQ(events[0].value, 0.0f);
    EXPECT_EQ(events[1].name, "Money_Spent:7:Aquarium");
    EXPECT_EQ(events[1].value, 450.0f);
    EXPECT_EQ(events[2].name, "Catch_Rare_Fish:Dolphin");
    // The value is optional: the plain design event above holds a real 0.0, while this one holds
    // no value at all.
    EXPECT_FALSE(events[2].value);
    EXPECT_EQ(events[3].levels, std::vector<std::string>{"BigAquarium_Entrance"});
    EXPECT_EQ(events[3].score, 4);
    EXPECT_EQ(events[3].status, eng::ProgressionStatus::Complete);
    // Two name parts become one colon-joined name.
    EXPECT_EQ(events[4].name, "Ad:ADFish");
    EXPECT_EQ(events[5].status, eng::ProgressionStatus::Undefined);
}

TEST(AnalyticsFacade, NamesJoinLiteralPartsWithNumbersAndKinds) {
    // Here the step number and the step name are joined by an underscore, not by a colon as in the
    // other names.
    EXPECT_EQ(AnalyticsNames::TutorialStep(3, "PourFish1"), "TutorialStep:3_PourFish1");
    EXPECT_EQ(AnalyticsNames::SwimTime(2, 11), "Swim_Time:2:11");
    EXPECT_EQ(AnalyticsNames::LevelDuration(1), "Level_duration:1");
    EXPECT_EQ(AnalyticsNames::ShipRepairFinished(2), "ShipRepairFinsihed:2");
    EXPECT_EQ(AnalyticsNames::Upgrade("Capacity", 4), "Upgrade:Capacity:4");
    EXPECT_EQ(AnalyticsNames::RewardedTaken("DoubleMoney"), "Rewarded:Taken:DoubleMoney");
    EXPECT_EQ(AnalyticsNames::GemSpent(0, "WorkerRush"), "Gem_Spent:0:WorkerRush");
}

namespace {
// Starting at 22:00 leaves two hours before midnight, so the launch 3600 seconds later, at 23:00,
// is still on the same date.
const eng::DateTime kFirst = eng::DateTime::FromCivil(2026, 4, 1, 22, 0, 0);

// One launch of the game at `when`, with the store carried over between launches.
class RetentionTest : public ::testing::Test {
protected:
    std::vector<std::string> Launch(eng::DateTime when) {
        eng::EngineConfig config;
        // The engine takes over the config, so it gets a copy and the fixture keeps its own store.
        config.prefs = test::CopyPrefs(prefs);
        config.clock = std::make_unique<eng::ManualClock>(when);
        eng::Engine engine(std::move(config));
        engine.CreateObject("World")->AddComponent<RetentionEvent>();
        // One frame has to run so that the new component can do its work before the events are
        // read.
        engine.Step(1.0f / 60.0f);
        std::vector<std::string> names;
        for (const auto& e : test::DesignEvents(eng::Engine::Get(), "RetentionDay:"))
            names.push_back(e.name);
        // This and the copy of the store below need the engine, which is destroyed when the method
        // returns.
        days = RetentionEvent::DaysPassed(engine);
        // Without copying the store back, the next launch would not know the first day or the days
        // already sent.
        prefs = std::move(*test::CopyPrefs(engine.GetPrefs()));
        return names;
    }
    eng::MemoryPrefs prefs;
    int days = -1;
};
} // namespace

// Launches fall on days 0, 0, 1, 1, 3, 5 and then two days before the first. Only the first launch
// on days 0, 1 and 3 reports anything.
TEST_F(RetentionTest, EachOfTheFirstFiveDaysIsReportedOnceOnItsFirstStart) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Launch(kFirst), V{"RetentionDay:0"});
    EXPECT_EQ(days, 0);
    EXPECT_EQ(Launch(kFirst.AddSeconds(3600)), V{}); // same day
    EXPECT_EQ(Launch(kFirst.AddSeconds(86400 + 60)), V{"RetentionDay:1"});
    EXPECT_EQ(days, 1);
    EXPECT_EQ(Launch(kFirst.AddSeconds(86400 + 7200)), V{}); // second start on day 1
    EXPECT_EQ(Launch(kFirst.AddSeconds(3 * 86400 + 5)), V{"RetentionDay:3"});
    // Day 5 is the sixth day counted from zero, so even its first start is silent.
    EXPECT_EQ(Launch(kFirst.AddSeconds(5 * 86400)), V{});
    EXPECT_EQ(Launch(kFirst.AddSeconds(-86400 * 2)), V{}); // clock moved back
    // Day 2 had no launch and day 5 is past the limit, so neither appears in the sent list.
    EXPECT_EQ(SaveData::GetIntArray(prefs, "RetentionSent", 0, 0), (std::vector<int32_t>{0, 1, 3}));
}

TEST_F(RetentionTest, UnreadableFirstDayRestartsTheCountWithoutRepeatingDayZero) {
    Launch(kFirst);
    prefs.SetString("Retention_FirstDay", "01.04.2026 22:00");
    // The broken date makes this launch the new day 0, but 0 is already in the sent list, so
    // nothing is reported.
    EXPECT_TRUE(Launch(kFirst.AddSeconds(86400 * 2)).empty());
    // The count now runs from the restart two days after kFirst, so three days and a minute after
    // kFirst is day 1, not day 3.
    EXPECT_EQ(Launch(kFirst.AddSeconds(86400 * 3 + 60)), std::vector<std::string>{"RetentionDay:1"});
}
