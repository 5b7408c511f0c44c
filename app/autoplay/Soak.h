// The soak: the autoplay player plays for many simulated hours with the books checked every frame;
// every `reopenEvery` simulated seconds the game quits, the store is saved and closed, and a new
// engine opens it again, as a player's next session would. Memory is sampled every simulated hour
// and must stay flat: resident size at the end within 10 % of the first hour's (each reading taken
// once the free pages inside the heap are given back), and what the heap still holds once a
// session's engine is gone no more after the last session than after the first.
// bench/soak runs it; a test runs one hour. See docs/testing.md.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace app::autoplay {

struct SoakOptions {
    double hours = 24.0;
    double reopenEvery = 3600.0; // simulated seconds per session
    double sampleEvery = 3600.0; // simulated seconds between memory samples, within a session too
    uint64_t seed = 1;           // the first session's; each next one takes the next seed
    // Sessions that start this many simulated hours in, or later, may walk through an open gate;
    // earlier ones keep to their world. Below 0: only the last session, so a day is played in
    // world 1 and ends with a world change.
    double crossAfterHours = -1.0;
    float frame = 1.0f / 60.0f; // simulated seconds per frame (physics steps stay 1/60 s)
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;                    // where the store lives
    std::function<void(const std::string&)> progress; // one line per sample and per session
    // Whether resident size must stay flat. Sanitizer builds hold freed memory back on purpose, so
    // their resident size grows whatever the game does.
    bool checkResident = true;
    // Whether the heap left once each session's engine is gone must stay flat. Counted in bytes
    // handed out by the allocator (the sanitizer's in sanitizer builds), so neither the allocator's
    // slack nor the machine's load moves it.
    bool checkLeftBehind = true;
};

struct MemorySample {
    double hours = 0.0;              // simulated hours played when taken
    double residentMegabytes = 0.0;  // once the free pages inside the heap are given back
    double untrimmedMegabytes = 0.0; // before
    double liveMegabytes = 0.0;      // heap handed out and not yet freed
};

struct SoakResult {
    bool ok = false;
    std::string failure; // what broke, when not ok
    double playedSeconds = 0.0;
    int sessions = 0;
    std::vector<MemorySample> samples;       // every `sampleEvery` simulated seconds and at the end
    std::vector<double> leftBehindMegabytes; // live heap once each session's engine is gone
    double firstMegabytes = 0.0;             // resident size at the first sample
    double endMegabytes = 0.0;               // at the last
    double wallSeconds = 0.0;
};

SoakResult RunSoak(const SoakOptions& options);
double ResidentMegabytes();
// Heap handed out and not yet freed, whichever allocator the build uses.
double LiveHeapMegabytes();
// Above this, more heap left behind after the last session than after the first is a leak: the
// few caches that live between engines (the navmesh of each world seen) stay well below it.
constexpr double kLeftBehindMarginMegabytes = 0.25;

} // namespace app::autoplay
