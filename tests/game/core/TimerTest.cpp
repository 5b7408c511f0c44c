/*
 * Covers two kinds of countdown that both keep their start as text in the store. Timer ticks down
 * with frame time and consults the wall clock when it starts, to subtract what passed since the
 * stored start. ScriptableTimer has no ticking of its own and works out its readings from the
 * clock on request. The clock here is a manual one fixed at kNow, so stepping frames and moving
 * the clock are separate actions in these tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveData.h"
#include "game/core/ScriptableTimer.h"
#include "game/core/ScriptableTimerDisplayer.h"
#include "game/core/Timer.h"

using game::SaveData;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
const eng::DateTime kNow = eng::DateTime::FromCivil(2026, 5, 10, 14, 0, 0);

// Sets up a label and a countdown that writes to it. Finishes are counted in a member, so a test
// can tell one callback from a repeated one.
class TimerTest : public ::testing::Test {
protected:
    TimerTest() : engine(Config()) {
        label = engine.CreateObject("Label")->AddComponent<eng::Text>();
        timer = engine.CreateObject("Countdown")->AddComponent<game::Timer>();
        timer->Time_txt = label;
    }
    // Static because it runs in the initializer list, before the engine and the other members
    // exist.
    static eng::EngineConfig Config() {
        eng::EngineConfig c;
        c.clock = std::make_unique<eng::ManualClock>(kNow);
        return c;
    }
    // The cast holds because Config installed a ManualClock.
    eng::ManualClock& Clock() { return static_cast<eng::ManualClock&>(engine.GetClock()); }
    eng::Prefs& Prefs() { return engine.GetPrefs(); }
    // Runs frames but leaves the manual clock where it is. Rounding to the nearest frame keeps a
    // product just below a whole number from losing a frame: 0.5 seconds are 30 frames.
    void Seconds(float s) { engine.Run(static_cast<int>(std::lround(s * 60.0f)), kFrame); }
    void Start(int h, int m, int s) {
        timer->StartTimer(h, m, s, "SpecialC", [this] { ++finished; });
    }

    eng::Engine engine;
    eng::Text* label = nullptr;
    game::Timer* timer = nullptr;
    int finished = 0;
};
} // namespace

TEST_F(TimerTest, CountsDownOneSecondPerTickWithBorrowing) {
    Start(4, 0, 0);
    EXPECT_EQ(label->text, "4:00:00");
    EXPECT_EQ(Prefs().GetString("World_1Timer_SpecialC"), "2026-05-10T14:00:00.000");
    // Half a second is not yet a tick, so the label stays. The second half completes one, and
    // 4:00:00 has to borrow through minutes and hours to reach 3:59:59.
    Seconds(0.5f);
    EXPECT_EQ(label->text, "4:00:00");
    Seconds(0.5f);
    EXPECT_EQ(label->text, "3:59:59");
    Seconds(60.0f);
    EXPECT_EQ(label->text, "3:58:59");
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(timer->Object().ActiveSelf());
}

TEST_F(TimerTest, ShortTimerFinishesHidesAndCallsBackOnce) {
    Start(0, 0, 2);
    Seconds(1.0f);
    EXPECT_EQ(label->text, "0:00:01");
    EXPECT_EQ(finished, 0);
    Seconds(1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer->Object().ActiveSelf());
    // Running on after the end shows that the finished countdown does not call back again.
    Seconds(5.0f);
    EXPECT_EQ(finished, 1);
}

// Time left is the full length minus the time since the stored start, held between zero and the
// full length. Closed for 1:30:20, or 5420 seconds, a four-hour timer has 14400 - 5420 = 8980
// seconds left, which is 2:29:40. A start in the future or one that cannot be parsed gives the
// full time.
TEST_F(TimerTest, ResumesWithTheTimeThatPassedSinceItsStoredStart) {
    struct Case {
        const char* name;
        std::string stored; // the start text in the store
        const char* label;  // shown right after the start
        bool finishesAtFirstTick;
    };
    const Case cases[] = {
        {"closed for 25 hours", SaveData::FormatDateTime(kNow.AddSeconds(-25 * 3600.0)), "0:00:00", true},
        {"started after an advert (earliest date)", SaveData::FormatDateTime(eng::DateTime::MinValue()),
         "0:00:00", true},
        {"closed for 1:30:20", SaveData::FormatDateTime(kNow.AddSeconds(-(5400.0 + 20))), "2:29:40", false},
        {"start in the future (clock moved back)", SaveData::FormatDateTime(kNow.AddSeconds(3600.0)),
         "4:00:00", false},
        {"unreadable start", "sometime last week", "4:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by the cases, so it is reset before the next start.
        finished = 0;
        Prefs().SetString("World_1Timer_SpecialC", c.stored);
        Start(4, 0, 0);
        EXPECT_EQ(label->text, c.label);
        Seconds(1.0f);
        EXPECT_EQ(finished, c.finishesAtFirstTick ? 1 : 0);
        timer->ClearData();
    }
    // An unreadable start is replaced by the time the countdown restarts.
    Prefs().SetString("World_1Timer_SpecialC", "sometime last week");
    Start(4, 0, 0);
    EXPECT_EQ(Prefs().GetString("World_1Timer_SpecialC"), "2026-05-10T14:00:00.000");
}

TEST_F(TimerTest, AdvertFinishesAtOnceAndClearDataRestartsFromFullTime) {
    Start(4, 0, 0);
    timer->ADWatch();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer->Object().ActiveSelf());
    // The advert stores the earliest date as the start. A later start then finds far more time
    // gone than the timer lasts and shows 0:00:00, as the resume test above checks, so the skip
    // survives a restart until ClearData.
    EXPECT_EQ(Prefs().GetString("World_1Timer_SpecialC"), "0001-01-01T00:00:00.000");

    timer->ClearData();
    // Two hours pass between clearing and starting. A full 4:00:00 shows that the countdown runs
    // from the new start and not from the moment of clearing.
    Clock().Advance(7200.0);
    Start(4, 0, 0);
    EXPECT_TRUE(timer->Object().ActiveSelf());
    EXPECT_EQ(label->text, "4:00:00");
}

TEST_F(TimerTest, KeyFollowsTheWorldKey) {
    // The store key is the world key, "Timer_" and the timer's name joined together, so the same
    // name counts separately in different worlds. The world has to be set before Start, which
    // writes the key.
    game::LevelLoad::Static().WorldKey = "World_3";
    Start(0, 1, 0);
    EXPECT_TRUE(Prefs().HasKey("World_3Timer_SpecialC"));
    EXPECT_FALSE(Prefs().HasKey("World_1Timer_SpecialC"));
}

namespace {
// Adds a builder for clock-based timers. The tests move the clock or the stored start, and step
// frames just for the displayer.
class WallTimerTest : public TimerTest {
protected:
    // The start time lives in the store under the key plus "_timerStart", not in the returned
    // object. Timers made here share the key DailyGem, so a new one sees the start left by the one
    // before it unless that is cleared or overwritten.
    game::ScriptableTimer Make(float duration, bool repeat, float repeatDuration) {
        game::ScriptableTimer t;
        t.key = "DailyGem";
        t.duration = duration;
        t.repeat = repeat;
        t.repeatDuration = repeatDuration;
        return t;
    }
};
} // namespace

TEST_F(WallTimerTest, PeriodsAndRemainingTime) {
    struct Case {
        float duration;
        bool repeat;
        float repeatDuration;
        double elapsed;
        double expectDuration;
        double expectRemaining;
        bool finished;
    };
    // A repeating timer is lengthened by whole repeat periods until it covers the elapsed time.
    // For 60 with repeat 30 at 100 seconds, the excess of 40 needs two periods: 60 + 60 = 120,
    // with 20 left. At 90 one period fits exactly, so nothing is left and the timer counts as
    // finished. A repeat length of zero or less acts as no repeat, and the remaining time may then
    // go negative.
    const Case cases[] = {
        {60, true, 30, 100, 120, 20, false}, {60, false, 30, 100, 60, -40, true},
        {60, true, 30, 90, 90, 0, true},     {60, true, 30, 30, 60, 30, false},
        {60, true, 0, 100, 60, -40, true},   {60, true, -5, 100, 60, -40, true},
        {60, true, 30, -50, 60, 110, false}, // clock moved back: left as it is
    };
    for (const Case& c : cases) {
        auto t = Make(c.duration, c.repeat, c.repeatDuration);
        t.SetStartTime(engine, kNow.AddSeconds(-c.elapsed));
        SCOPED_TRACE(testing::Message()
                     << c.duration << "/" << c.repeat << "/" << c.repeatDuration << " at " << c.elapsed);
        EXPECT_NEAR(t.Elapsed(engine), c.elapsed, 1e-6);
        EXPECT_NEAR(t.Duration(engine), c.expectDuration, 1e-6);
        EXPECT_NEAR(t.Remaining(engine), c.expectRemaining, 1e-6);
        EXPECT_EQ(t.IsFinished(engine), c.finished);
    }
}

TEST_F(WallTimerTest, StartYearsAgoIsComputedInOneStep) {
    auto t = Make(60, true, 30);
    // A billion seconds hold over 33 million periods of 30, and the earliest date about two
    // billion, so the number of periods has to be calculated and not looped over.
    t.SetStartTime(engine, kNow.AddSeconds(-1e9));
    const double remaining = t.Remaining(engine);
    EXPECT_GE(remaining, 0.0);
    EXPECT_LT(remaining, 30.0);
    t.SetStartTime(engine, eng::DateTime::MinValue());
    EXPECT_GE(t.Remaining(engine), 0.0);
    EXPECT_LT(t.Remaining(engine), 30.0);
}

TEST_F(WallTimerTest, StartingClearingAndUnstartedReadings) {
    auto t = Make(3600, false, 0);
    EXPECT_FALSE(t.IsStarted(engine));
    EXPECT_NEAR(t.Elapsed(engine), 0.0, 1e-9); // reads as just started
    EXPECT_NEAR(t.Remaining(engine), 3600.0, 1e-9);

    // The flag decides whether a running timer is restarted. With false the second call keeps the
    // 600 seconds already gone; with true the elapsed time drops to zero.
    t.StartTimer(engine, false);
    EXPECT_EQ(Prefs().GetString("DailyGem_timerStart"), "2026-05-10T14:00:00.000");
    Clock().Advance(600);
    t.StartTimer(engine, false); // already running: kept
    EXPECT_NEAR(t.Elapsed(engine), 600.0, 1e-6);
    t.StartTimer(engine, true);
    EXPECT_NEAR(t.Elapsed(engine), 0.0, 1e-6);
    t.Clear(engine);
    EXPECT_FALSE(t.IsStarted(engine));
}

// The stored forms include text that is no date, a day that does not exist (30 February) and a
// number where text belongs.
TEST_F(WallTimerTest, UnreadableStoredStartCountsAsAbsentAndTheNextStartRewritesIt) {
    // Each of these would otherwise read as "just started" forever and never be replaced.
    const std::function<void(eng::Prefs&)> stored[] = {
        [](eng::Prefs& p) { p.SetString("DailyGem_timerStart", "not a date"); },
        [](eng::Prefs& p) { p.SetString("DailyGem_timerStart", ""); },
        [](eng::Prefs& p) { p.SetString("DailyGem_timerStart", "2026-02-30T00:00:00.000"); },
        [](eng::Prefs& p) { p.SetInt("DailyGem_timerStart", 1715349600); },
    };
    for (size_t i = 0; i < std::size(stored); ++i) {
        SCOPED_TRACE(i);
        auto t = Make(3600, false, 0);
        stored[i](Prefs());
        EXPECT_FALSE(t.IsStarted(engine));
        EXPECT_NEAR(t.Remaining(engine), 3600.0, 1e-9);
        // Started without the restart flag, so the bad entry is replaced just because it counts as
        // absent.
        t.StartTimer(engine, false);
        EXPECT_TRUE(t.IsStarted(engine));
        // The clock moves on 3601 seconds per pass, so the expected text comes from the clock's
        // present time and not from kNow.
        EXPECT_EQ(Prefs().GetString("DailyGem_timerStart"), SaveData::FormatDateTime(Clock().Now()));
        Clock().Advance(3601);
        EXPECT_TRUE(t.IsFinished(engine)) << "the rewritten start runs out";
        t.Clear(engine);
    }
}

TEST_F(WallTimerTest, DisplayerShowsHoursWithinTheDay) {
    using game::ScriptableTimerDisplayer;
    // Hours wrap at 24, so 25 hours and 5 seconds show as 01:00:05. Fractions are cut off, not
    // rounded: 3661.9 seconds are 01:01:01. Negative times and NaN show as zero.
    EXPECT_EQ(ScriptableTimerDisplayer::Format(20.0), "00:00:20");
    EXPECT_EQ(ScriptableTimerDisplayer::Format(3661.9), "01:01:01");
    EXPECT_EQ(ScriptableTimerDisplayer::Format(25 * 3600.0 + 5), "01:00:05");
    EXPECT_EQ(ScriptableTimerDisplayer::Format(-40.0), "00:00:00");
    EXPECT_EQ(ScriptableTimerDisplayer::Format(NAN), "00:00:00");

    auto asset = Make(60, true, 30);
    asset.StartTimer(engine, true);
    auto* shown = engine.CreateObject("Display")->AddComponent<ScriptableTimerDisplayer>();
    shown->text = label;
    // The displayer keeps a pointer to this local timer, which therefore has to outlive the steps
    // below.
    shown->timer = &asset;
    engine.Step(kFrame);
    EXPECT_EQ(label->text, "00:01:00");
    // At 100 seconds the timer stands at 60 + 2 * 30 = 120, leaving 20. The label follows on the
    // next step, not when the clock moves.
    Clock().Advance(100);
    engine.Step(kFrame);
    EXPECT_EQ(label->text, "00:00:20");
}
