#include "app/autoplay/Soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/autoplay/PlaySession.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/time/Clock.h"

namespace app::autoplay {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

SoakResult RunSoak(const SoakOptions& options) {
    SoakResult result;
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    const std::string store = (options.dataDir / "prefs.db").string();
    // The device clock moves on by each session's play, from a fixed day, so a soak repeats.
    eng::DateTime now = eng::DateTime::FromCivil(2026, 6, 1, 9, 0, 0);
    const double total = options.hours * 3600.0;
    const auto wallStart = std::chrono::steady_clock::now();
    auto fail = [&](std::string why) {
        result.failure = std::move(why);
        return result;
    };
    while (result.playedSeconds < total - 1e-6) {
        const double seconds = std::min(options.reopenEvery, total - result.playedSeconds);
        PlaySessionConfig config;
        config.seed = options.seed + static_cast<uint64_t>(result.sessions);
        auto prefs = std::make_unique<eng::SqlitePrefs>(store);
        if (prefs->GetOpenResult() == eng::SqlitePrefs::OpenResult::Unreadable)
            return fail("the store cannot be read after " + std::to_string(result.sessions) +
                        " sessions: " + prefs->Problem());
        config.prefs = std::move(prefs);
        auto clock = std::make_unique<eng::ManualClock>();
        clock->Set(now);
        config.clock = std::move(clock);
        config.contentDir = options.contentDir;
        PlaySession session(std::move(config));
        if (!session.ok()) return fail(session.error());
        const double played = static_cast<double>(session.Play(seconds)) * PlaySession::kFrame;
        result.playedSeconds += played;
        now = now.AddSeconds(played);
        const bool saved = session.Quit();
        const auto report = session.ledger().Report(session.engine().GetPrefs());
        ++result.sessions;
        const double rss = ResidentMegabytes();
        if (result.sessions == 1) result.firstMegabytes = rss;
        result.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (options.progress) {
            char line[256];
            std::snprintf(
                line, sizeof line,
                "session %d: %.2f h played, world %d, level %d, cash %d, unlocked %zu, caught %lld, "
                "rss %.1f MB, %.1f s wall",
                result.sessions, result.playedSeconds / 3600.0, report["world"].get<int>(),
                report["fishing_level"].get<int>(), report["cash"].get<int>(), report["unlock_times"].size(),
                static_cast<long long>(report["fish_caught"].get<int64_t>()), rss, result.wallSeconds);
            options.progress(line);
        }
        if (!session.ledger().Failure().empty()) return fail("check failed: " + session.ledger().Failure());
        if (!saved) return fail("the store could not be saved");
    }
    result.endMegabytes = ResidentMegabytes();
    if (options.checkMemory && result.sessions > 1 && result.endMegabytes > result.firstMegabytes * 1.10) {
        char why[128];
        std::snprintf(why, sizeof why, "resident memory grew by more than 10 %% (%.1f -> %.1f MB)",
                      result.firstMegabytes, result.endMegabytes);
        return fail(why);
    }
    result.ok = true;
    return result;
}

} // namespace app::autoplay
