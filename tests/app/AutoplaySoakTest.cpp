#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/autoplay/Soak.h"

// One simulated hour of the soak, the store reopened every ten simulated minutes: the books hold
// every frame, every session saves and the store opens again each time. Memory is judged by the
// day-long run of bench/soak (docs/autoplay.md), end against first hour: within one hour the
// allocator's own growth after the first session is of the same size as the margin, and a check
// here would fail by chance on a loaded machine.
TEST(AutoplaySoak, OneSimulatedHourWithTheStoreReopened) {
    char name[] = "/tmp/rk-soak-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    app::autoplay::SoakOptions o;
    o.hours = 1.0;
    o.reopenEvery = 600.0;
    o.contentDir = RK_TEST_CONTENT_DIR;
    o.dataDir = name;
    o.checkResident = false;
    const auto r = app::autoplay::RunSoak(o);
    std::filesystem::remove_all(name);
    EXPECT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(r.sessions, 6);
    EXPECT_NEAR(r.playedSeconds, 3600.0, 0.1);
    RecordProperty("wall_seconds", std::to_string(r.wallSeconds));
}
