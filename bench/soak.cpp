// The day-long soak (app/autoplay/Soak.h): 24 simulated hours of autoplay by default, the store
// reopened every simulated hour, a line per memory sample and per session, the figures at the end;
// status 1 on a broken check, a store that fails, or memory that grows (docs/testing.md).
//
//   soak [--hours 24] [--reopen-every 3600] [--sample-every 3600] [--cross-after HOURS] [--seed 1]
//        [--frame-time 0.016667] [--content DIR] [--data-dir DIR]
// The player keeps to world 1 until the last session (or the session starting at --cross-after
// hours), which walks through the gate once it is open.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Options.h"
#include "app/autoplay/Soak.h"

namespace {

int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "soak: %s\nusage: soak [--hours N] [--reopen-every SECONDS] [--sample-every SECONDS] "
                 "[--cross-after HOURS] [--seed N] [--frame-time SECONDS] [--content DIR] [--data-dir DIR]\n",
                 why.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    app::autoplay::SoakOptions o;
    o.contentDir = RK_DEFAULT_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--hours") {
            if (!app::ParseDecimal(v, 0.01, 1000.0, o.hours)) return Usage("--hours needs 0.01 to 1000");
        } else if (a == "--reopen-every") {
            if (!app::ParseDecimal(v, 1.0, 1e6, o.reopenEvery))
                return Usage("--reopen-every needs 1 to 1000000");
        } else if (a == "--sample-every") {
            if (!app::ParseDecimal(v, 1.0, 1e6, o.sampleEvery))
                return Usage("--sample-every needs 1 to 1000000");
        } else if (a == "--cross-after") {
            if (!app::ParseDecimal(v, 0.0, 1000.0, o.crossAfterHours))
                return Usage("--cross-after needs 0 to 1000");
        } else if (a == "--frame-time") {
            double frame = 0.0;
            if (!app::ParseDecimal(v, app::kMinFrameTime, app::kMaxFrameTime, frame))
                return Usage("--frame-time needs 0.004 to 0.1");
            o.frame = static_cast<float>(frame);
        } else if (a == "--seed") {
            if (!app::ParseWholeNumber(v, 0, UINT64_MAX, o.seed)) return Usage("--seed needs a whole number");
        } else if (a == "--content") {
            o.contentDir = v;
        } else if (a == "--data-dir") {
            o.dataDir = v;
        } else {
            return Usage("unknown argument " + a);
        }
    }
    const bool ownDir = o.dataDir.empty();
    if (ownDir) {
        char name[] = "/tmp/rk-soak-XXXXXX";
        if (!mkdtemp(name)) return Usage("cannot make a data folder");
        o.dataDir = name;
    }
    o.progress = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    const auto r = app::autoplay::RunSoak(o);
    std::printf("soak: %.2f simulated hours in %.1f s (%.0fx real time), %d sessions, rss %.2f -> %.2f MB",
                r.playedSeconds / 3600.0, r.wallSeconds,
                r.wallSeconds > 0 ? r.playedSeconds / r.wallSeconds : 0.0, r.sessions, r.firstMegabytes,
                r.endMegabytes);
    if (!r.leftBehindMegabytes.empty())
        std::printf(", heap left by a session %.2f -> %.2f MB", r.leftBehindMegabytes.front(),
                    r.leftBehindMegabytes.back());
    std::printf("\n");
    if (!r.ok) std::fprintf(stderr, "soak: %s\n", r.failure.c_str());
    if (ownDir) std::filesystem::remove_all(o.dataDir);
    return r.ok ? 0 : 1;
}
