#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "app/autoplay/PlaySession.h"
#include "engine/time/Clock.h"
#include "game/core/SaveData.h"
#include "scenario/support/WorldRun.h"

namespace {

using app::autoplay::PlaySession;
using app::autoplay::PlaySessionConfig;

constexpr double kMinute = 60.0, kDay = 86400.0, kYear = 365.25 * kDay;

PlaySessionConfig At(std::unique_ptr<eng::MemoryPrefs> prefs, eng::DateTime now) {
    PlaySessionConfig c;
    c.prefs = std::move(prefs);
    auto clock = std::make_unique<eng::ManualClock>();
    clock->Set(now);
    c.clock = std::move(clock);
    c.contentDir = RK_TEST_CONTENT_DIR;
    return c;
}

// What a clock shift may never do to a saved game.
void ExpectSane(const eng::Prefs& prefs) {
    EXPECT_GE(prefs.GetInt("Currency_Cash", 0), 0);
    EXPECT_GE(prefs.GetInt("PlayTime_Min_", 0), 0);
    const float seconds = prefs.GetFloat("PlayTime_Sec_", 0.0f);
    EXPECT_TRUE(seconds >= 0.0f && seconds < 60.0f) << seconds;
    const auto sent = game::SaveData::GetIntArray(prefs, "RetentionSent", 0, 0);
    EXPECT_EQ(std::set<int32_t>(sent.begin(), sent.end()).size(), sent.size())
        << "a retention day sent twice";
    for (int32_t day : sent)
        EXPECT_TRUE(day >= 0 && day <= 4) << "retention day " << day;
    EXPECT_TRUE(game::SaveData::GetDateTime(prefs, "QuitTime_").has_value());
}

} // namespace

// The device clock is moved back or forward by minutes, days or decades, between two sessions or
// in the middle of one, while the autoplay player plays: every session plays all its frames (no
// wait or loop on the clock hangs it), the books hold, and the saved timers, play time and
// retention days stay within their bounds, none negative.
TEST(AutoplayClock, ShiftsOfTheDeviceClockBreakNothing) {
    const struct {
        const char* name;
        double shift;
    } shifts[] = {
        {"5 minutes back", -5 * kMinute}, {"5 minutes on", 5 * kMinute},  {"3 days back", -3 * kDay},
        {"3 days on", 3 * kDay},          {"30 years back", -30 * kYear}, {"30 years on", 30 * kYear},
    };
    const eng::DateTime start = eng::DateTime::FromCivil(2026, 6, 1, 9, 0, 0);
    constexpr double kSession = 20.0;
    for (const auto& s : shifts) {
        for (const bool duringRun : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (duringRun ? ", during a session" : ", between sessions"));
            auto first = std::make_unique<PlaySession>(At(std::make_unique<eng::MemoryPrefs>(), start));
            ASSERT_TRUE(first->ok()) << first->error();
            ASSERT_EQ(first->Play(kSession), static_cast<uint64_t>(kSession * 60));
            ASSERT_TRUE(first->Quit());
            auto store = scenario::CopyOfStore(first->engine());
            const int32_t cashBefore = store->GetInt("Currency_Cash", 0);
            first.reset();

            const eng::DateTime later = start.AddSeconds(kSession + (duringRun ? 0.0 : s.shift));
            PlaySession second(At(std::move(store), later));
            ASSERT_TRUE(second.ok()) << second.error();
            EXPECT_EQ(second.Play(kSession / 2), static_cast<uint64_t>(kSession * 30));
            if (duringRun)
                static_cast<eng::ManualClock&>(second.engine().GetClock()).Set(later.AddSeconds(s.shift));
            EXPECT_EQ(second.Play(kSession / 2), static_cast<uint64_t>(kSession * 30));
            EXPECT_EQ(second.ledger().Failure(), "");
            ASSERT_TRUE(second.Quit());
            ExpectSane(second.engine().GetPrefs());
            // Nothing in world 1 pays for time away yet: a shifted clock brings no money.
            EXPECT_LE(second.engine().GetPrefs().GetInt("Currency_Cash", 0),
                      cashBefore +
                          second.ledger().Report(second.engine().GetPrefs())["cash_earned"].get<int>());
        }
    }
}
