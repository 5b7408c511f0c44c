/*
 * Plays one store through a chain of sessions and judges memory between them. RunSoak opens the
 * store, builds a PlaySession, plays it in stretches that end at a sample or at the session's end,
 * quits, and lets the session be destroyed before it reads what the heap still holds. The played
 * seconds, the simulated date and the session count carry over from one session to the next; the
 * rest of a session's state passes through the store. The first failure ends the run with the
 * figures gathered so far, and the two memory comparisons come only after the last session.
 */
#include "app/autoplay/Soak.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/autoplay/PlaySession.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceLog.h"
#include "engine/time/Clock.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro and Clang through __has_feature. The Clang test
// is nested because a compiler without __has_feature could not parse its call in the same
// condition.
#define RK_SOAK_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RK_SOAK_SANITIZER_HEAP 1
#endif
#endif
#ifdef RK_SOAK_SANITIZER_HEAP
// The sanitizer runtime's count of live heap bytes; declared here because GCC installs no header
// for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace app::autoplay {

// The second field of statm counts resident pages, so 25600 pages of 4096 bytes give 100 MB. If
// the file cannot be read the result is 0.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double LiveHeapMegabytes() {
#ifdef RK_SOAK_SANITIZER_HEAP
    const auto bytes = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2(); // every arena, and the large blocks mapped on their own
    const auto bytes = static_cast<double>(m.uordblks + m.hblkhd);
#endif
    return bytes / (1024.0 * 1024.0);
}

namespace {

// Text beyond 319 characters is cut off. The arguments go through C varargs, so each must match
// its specifier, and a std::string needs c_str().
std::string Format(const char* fmt, auto... args) {
    char text[320];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

} // namespace

SoakResult RunSoak(const SoakOptions& options) {
    SoakResult result;
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    const std::string store = (options.dataDir / "prefs.db").string();
    // The device clock moves on by each session's play, from a fixed day, so a soak repeats.
    eng::DateTime now = eng::DateTime::FromCivil(2026, 6, 1, 9, 0, 0);
    const double total = options.hours * 3600.0;
    // With no interval given, the whole run is one interval and the only sample falls at its end.
    const double sampleEvery = options.sampleEvery > 0 ? options.sampleEvery : total;
    const auto wallStart = std::chrono::steady_clock::now();
    auto say = [&](const std::string& line) {
        if (options.progress) options.progress(line);
    };
    // Returns a copy of the result with ok still false, so the caller also gets the samples and
    // sessions gathered before the failure.
    auto fail = [&](std::string why) {
        result.failure = std::move(why);
        return result;
    };
    auto sample = [&](eng::Engine* engine) {
        result.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        MemorySample s;
        s.hours = result.playedSeconds / 3600.0;
        // Has to be read before malloc_trim below, or the two resident figures would show the same
        // state.
        s.untrimmedMegabytes = ResidentMegabytes();
        // Free pages inside the heap are the allocator's, not the game's: a world's navmesh build
        // briefly holds about 2.5 MB, and where that leaves free pages decides whether an hour's
        // resident figure is 2 MB higher (docs/testing.md). Given back, the figure follows what
        // is in use.
        malloc_trim(0);
        s.residentMegabytes = ResidentMegabytes();
        s.liveMegabytes = LiveHeapMegabytes();
        result.samples.push_back(s);
        std::string kept;
        if (engine)
            kept = Format(", kept %zu events, %zu pulses, %zu lookups, %zu log lines",
                          engine->State<eng::Analytics>().Events().size(),
                          engine->State<eng::Haptics>().Pulses().size(),
                          engine->State<eng::RemoteConfig>().Lookups().size(),
                          engine->State<eng::ServiceLog>().Lines().size());
        say(Format("  %.2f h: rss %.2f MB (%.2f MB before free heap pages were given back), heap in use "
                   "%.2f MB, %.1f s wall",
                   s.hours, s.residentMegabytes, s.untrimmedMegabytes, s.liveMegabytes, result.wallSeconds) +
            kept);
    };
    double nextSample = sampleEvery;
    // Frames are whole, so a stretch ends within half a frame of where it was asked to.
    // The frame a session plays (one that is no length plays the default, as PlaySession does).
    const float frame =
        options.frame > 0.0f && std::isfinite(options.frame) ? options.frame : PlaySession::kFrame;
    const double slack = frame / 2.0;
    // By default a 24 hour run with one-hour sessions gives 86400 - 3600 = 82800 s, which only the
    // 24th session's start reaches.
    const double crossFrom =
        options.crossAfterHours >= 0.0 ? options.crossAfterHours * 3600.0 : total - options.reopenEvery;
    // Without the slack, a run ending a few milliseconds short of the total would open one more
    // session for less than half a frame.
    while (result.playedSeconds < total - slack) {
        const double sessionEnd = std::min(result.playedSeconds + options.reopenEvery, total);
        // Declared outside the block because they are needed after the session and its engine are
        // destroyed.
        bool saved = false;
        std::string failure, line;
        {
            PlaySessionConfig config;
            config.seed = options.seed + static_cast<uint64_t>(result.sessions);
            config.frame = frame;
            auto prefs = std::make_unique<eng::SqlitePrefs>(store);
            // Checked while this function still owns the store; the move into the config leaves
            // the pointer null.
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
            if (AutoPlayer* player = session.player())
                player->SetCrossesGates(result.playedSeconds >= crossFrom - slack);
            // Played in stretches up to each sample, the session's end being the last.
            bool stopped = false;
            while (!stopped && result.playedSeconds < sessionEnd - slack) {
                const double target = std::min(sessionEnd, nextSample);
                // Play returns frames, not seconds: 216000 frames of 1/60 s make 3600 s. The real
                // length is added up, so rounding to whole frames does not build up unseen.
                const double played =
                    static_cast<double>(session.Play(target - result.playedSeconds)) * session.frame();
                result.playedSeconds += played;
                now = now.AddSeconds(played);
                // A stretch without a single frame must end the loop too, since the played time
                // would never reach the session's end.
                stopped = played == 0.0 || !session.ledger().Failure().empty();
                if (result.playedSeconds >= nextSample - slack) {
                    sample(&session.engine());
                    nextSample += sampleEvery;
                }
            }
            // Content that reports a problem while loading a world ends the session's play.
            if (!session.ok()) return fail(session.error());
            // Quit comes before the report because the report reads cash and the state hash from
            // the store as saved.
            saved = session.Quit();
            failure = session.ledger().Failure();
            const auto report = session.ledger().Report(session.engine().GetPrefs());
            ++result.sessions;
            line = Format("session %d: %.2f h played, world %d, level %d, cash %d, unlocked %zu, caught %lld",
                          result.sessions, result.playedSeconds / 3600.0, report["world"].get<int>(),
                          report["fishing_level"].get<int>(), report["cash"].get<int>(),
                          report["unlock_times"].size(),
                          static_cast<long long>(report["fish_caught"].get<int64_t>()));
        }
        // The block above has ended, so the session is gone and this counts only what outlived it.
        result.leftBehindMegabytes.push_back(LiveHeapMegabytes());
        say(line + Format(", heap left %.2f MB", result.leftBehindMegabytes.back()));
        if (!failure.empty()) return fail("check failed: " + failure);
        if (!saved) return fail("the store could not be saved");
    }
    // Covers a run whose length is no multiple of the interval: 1.5 h sampled hourly gets a second
    // sample here. It also guarantees that front() and back() below have an element.
    if (result.samples.empty() || result.samples.back().hours * 3600.0 < result.playedSeconds - slack)
        sample(nullptr);
    result.firstMegabytes = result.samples.front().residentMegabytes;
    result.endMegabytes = result.samples.back().residentMegabytes;

    // A single sample would only be compared with itself. From 200 MB at the first sample, up to
    // 220 MB passes.
    if (options.checkResident && result.samples.size() > 1 &&
        result.endMegabytes > result.firstMegabytes * 1.10)
        return fail(Format("resident size grew by more than 10 %% (%.2f MB at %.2f h -> %.2f MB at %.2f h)",
                           result.firstMegabytes, result.samples.front().hours, result.endMegabytes,
                           result.samples.back().hours));
    const auto& left = result.leftBehindMegabytes;
    if (options.checkLeftBehind && left.size() > 1 && left.back() > left.front() + kLeftBehindMarginMegabytes)
        return fail(Format("sessions leave memory behind: the heap held %.2f MB once the first session "
                           "had ended and %.2f MB after session %d",
                           left.front(), left.back(), result.sessions));
    result.ok = true;
    return result;
}

} // namespace app::autoplay
