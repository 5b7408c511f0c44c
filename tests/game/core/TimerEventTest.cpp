/*
 * Follows the played time that TimerEvent keeps as whole minutes plus seconds below 60. It is read
 * from the store when the component starts, grows with the frame time, reports an event when a
 * minute fills, and is written back through LevelLoad::CallSave.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "game/core/LevelLoad.h"
#include "game/core/TimerEvent.h"
#include "game/support/FakeScenes.h"
#include "game/support/Services.h"

using game::LevelLoad;
using game::TimerEvent;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

TEST(PlayingTime, FullMinuteIsReportedAndTheRestCarriedOver) {
    eng::Engine engine;
    engine.GetPrefs().SetFloat("PlayTime_Sec_", 59.9f);
    engine.GetPrefs().SetInt("PlayTime_Min_", 4);
    auto* tracker = engine.CreateObject("Hub")->AddComponent<TimerEvent>();
    // A step of zero length lets the tracker load the stored time without adding to it. The two
    // frames then give 59.9 + 0.2 = 60.1 seconds: one minute more, 4 to 5, and 0.1 seconds carried
    // over.
    engine.Step(0.0f);
    engine.Run(2, 0.1f);

    const auto events = test::DesignEvents(eng::Engine::Get(), "PlaytimeMinutes:");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "PlaytimeMinutes:5");
    EXPECT_EQ(events[0].value, 0.0f);
    EXPECT_EQ(tracker->Minutes, 5);
    EXPECT_NEAR(tracker->Seconds, 0.1f, 1e-4f);

    LevelLoad::CallSave(false);
    EXPECT_EQ(engine.GetPrefs().GetInt("PlayTime_Min_"), 5);
    EXPECT_NEAR(engine.GetPrefs().GetFloat("PlayTime_Sec_"), 0.1f, 1e-4f);
}

TEST(PlayingTime, DamagedStoredSecondsStartFromZero) {
    // Valid seconds lie from 0 up to but not including 60, so 60.0 is refused too. A huge value
    // such as 1e30 could not be worked off, since subtracting 60 from it leaves a float unchanged.
    // The negative minute count starts from zero as well.
    for (float bad : {std::numeric_limits<float>::infinity(), 1e30f, -5.0f, std::nanf(""), 60.0f}) {
        SCOPED_TRACE(bad);
        eng::Engine engine;
        engine.GetPrefs().SetFloat("PlayTime_Sec_", bad);
        engine.GetPrefs().SetInt("PlayTime_Min_", -3);
        auto* tracker = engine.CreateObject("Hub")->AddComponent<TimerEvent>();
        engine.Run(10, kFrame);
        EXPECT_NEAR(tracker->Seconds, 10 * kFrame, 1e-4f);
        EXPECT_EQ(tracker->Minutes, 0);
        EXPECT_TRUE(test::DesignEvents(eng::Engine::Get(), "PlaytimeMinutes:").empty());
    }
}

// One more minute would overflow the signed count, so it holds at its maximum while the seconds go
// on: 59.9 + 0.3 = 60.2 leaves 0.2.
TEST(PlayingTime, AStoredCountAtTheTopOfTheRangeStaysThere) {
    eng::Engine engine;
    engine.GetPrefs().SetFloat("PlayTime_Sec_", 59.9f);
    engine.GetPrefs().SetInt("PlayTime_Min_", std::numeric_limits<int32_t>::max());
    auto* tracker = engine.CreateObject("Hub")->AddComponent<TimerEvent>();
    engine.Run(3, 0.1f);
    EXPECT_EQ(tracker->Minutes, std::numeric_limits<int32_t>::max());
    EXPECT_NEAR(tracker->Seconds, 0.2f, 1e-3f) << "the minute still rolls over";
}

TEST(PlayingTime, KeepsBeingSavedAcrossWorldChanges) {
    eng::Engine engine;
    auto& scenes = test::FakeScenes::Install(engine, LevelLoad::LoaderSceneIndex);
    auto* hubObject = engine.CreateObject("Hub");
    auto* hub = hubObject->AddComponent<LevelLoad>();
    hubObject->AddComponent<TimerEvent>();
    hub->FirstLoad(false);
    // Three minutes pass here and two more after the world changes. The 2 + 2 seconds around the
    // loads lift the sum clear of the five-minute mark, so rounding in the added frame times
    // cannot decide the result. A tracker lost at the first change would stop at 3.
    engine.Run(3 * 60 * 60, kFrame);
    LevelLoad::LoadLevel(8);
    engine.Run(120, kFrame);
    LevelLoad::LoadLevel(3);
    engine.Run(120, kFrame);
    ASSERT_EQ(scenes.activations, (std::vector<int>{2, 8, 3}));
    engine.Run(2 * 60 * 60, kFrame);

    LevelLoad::CallSave(false);
    EXPECT_GE(engine.GetPrefs().GetInt("PlayTime_Min_"), 5);
}
