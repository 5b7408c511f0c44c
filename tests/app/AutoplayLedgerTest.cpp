#include <gtest/gtest.h>

#include <string>

#include "app/autoplay/PlaySession.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceLog.h"

namespace {

using app::autoplay::PlaySession;
using app::autoplay::PlaySessionConfig;

PlaySessionConfig WorldOne() {
    PlaySessionConfig c;
    c.seed = 5;
    c.contentDir = RK_TEST_CONTENT_DIR;
    return c;
}

} // namespace

// Memory keeps only the recent analytics events; the books read the money records by running
// number, so however few are kept they come to the same figures as with every event kept.
TEST(AutoplayLedger, TheBooksReadMoneyRecordsAcrossTheCapOfKeptEvents) {
    auto play = [](size_t kept) {
        PlaySession session(WorldOne());
        EXPECT_TRUE(session.ok()) << session.error();
        auto& analytics = session.engine().State<eng::Analytics>();
        analytics.SetKeptEvents(kept);
        session.Play(180.0);
        EXPECT_EQ(session.ledger().Failure(), "") << "kept " << kept;
        if (kept < 100) {
            EXPECT_GT(analytics.Events().Total(), 2 * kept) << "the cap was never reached";
        }
        session.Quit();
        return session.ledger().Report(session.engine().GetPrefs());
    };
    const auto all = play(100000);
    ASSERT_GT(all["cash_earned"].get<int64_t>(), 0) << all.dump();
    EXPECT_EQ(play(4), all);
}

// More events in one frame than memory keeps: records dropped unread would leave the books short
// without a sign, so the run fails and says so.
TEST(AutoplayLedger, EventsDroppedBeforeTheBooksReadThemFailTheRun) {
    PlaySession session(WorldOne());
    ASSERT_TRUE(session.ok()) << session.error();
    auto& analytics = session.engine().State<eng::Analytics>();
    session.Play(1.0);
    ASSERT_EQ(session.ledger().Failure(), "");
    analytics.SetKeptEvents(2);
    for (int i = 0; i < 5; ++i)
        analytics.DesignEvent("Tip_Collect", 1.0f);
    session.Play(1.0);
    EXPECT_NE(session.ledger().Failure().find("3 analytics events were dropped before the books read them"),
              std::string::npos)
        << session.ledger().Failure();
}
