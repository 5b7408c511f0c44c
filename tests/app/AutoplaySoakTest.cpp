#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/Soak.h"
#include "tests/engine/prefs/TempDir.h"

namespace {

// A soak in a data folder of its own, removed afterwards; a session and a memory sample every
// `every` simulated seconds.
struct ShortSoak {
    test::TempDir dir;
    app::autoplay::SoakOptions options;
    ShortSoak(double hours, double every) {
        options.hours = hours;
        options.reopenEvery = every;
        options.sampleEvery = every;
        options.contentDir = RK_TEST_CONTENT_DIR;
        options.dataDir = dir.path;
    }
    app::autoplay::SoakResult Run() {
        if (dir.path.empty()) {
            ADD_FAILURE() << "no data folder";
            return {};
        }
        return app::autoplay::RunSoak(options);
    }
};

} // namespace

// One simulated hour of the soak, the store reopened every ten simulated minutes: the books hold
// every frame, every session saves and the store opens again each time, and the sessions leave
// no more heap behind at the end than after the first (RunSoak's check, on by default). That
// figure counts bytes the allocator handed out, so it holds under any load and in sanitizer builds.
// Resident size is judged by the day-long run of bench/soak only: within one hour the allocator's
// own slack is of the size of the margin (docs/testing.md).
TEST(AutoplaySoak, OneSimulatedHourWithTheStoreReopened) {
    ShortSoak soak(1.0, 600.0);
    soak.options.checkResident = false;
    std::string lines;
    soak.options.progress = [&](const std::string& line) { lines += line + "\n"; };
    const auto r = soak.Run();
    EXPECT_TRUE(r.ok) << r.failure << "\n" << lines;
    EXPECT_EQ(r.sessions, 6);
    EXPECT_EQ(r.leftBehindMegabytes.size(), 6u);
    EXPECT_NEAR(r.playedSeconds, 3600.0, 0.1);
    RecordProperty("wall_seconds", std::to_string(r.wallSeconds));
}

// The soak's memory checks fail loudly: memory that a session leaves behind, and resident size
// that grows after the first sample, here held back on purpose by the progress callback.
TEST(AutoplaySoak, MemoryThatStaysAfterASessionOrGrowsFailsTheSoak) {
    const struct {
        const char* name;
        const char* after; // the progress line after which the memory is held
        size_t bytes;
        bool resident; // which check is on
        const char* failure;
    } cases[] = {
        {"left behind by a session", "session 1:", 1 << 20, false, "sessions leave memory behind"},
        {"resident size", "  0.02 h", 64 << 20, true, "resident size grew by more than 10 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShortSoak soak(0.05, 60.0);
        soak.options.checkResident = c.resident;
        soak.options.checkLeftBehind = !c.resident;
        std::vector<char> held;
        soak.options.progress = [&](const std::string& line) {
            if (held.empty() && line.rfind(c.after, 0) == 0) held.assign(c.bytes, 1); // every page touched
        };
        const auto r = soak.Run();
        EXPECT_FALSE(held.empty()) << "nothing was held";
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
        EXPECT_EQ(r.sessions, 3) << "the checks come at the end, on the whole curve";
    }
}
