// The soak: the autoplay player plays for many simulated hours with the books checked every frame;
// every `reopenEvery` simulated seconds the game quits, the store is saved and closed, and a new
// engine opens it again, as a player's next session would. Resident memory at the end must be
// within 10 % of what it was after the first stretch. bench/soak runs it; a test runs one hour.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace app::autoplay {

struct SoakOptions {
    double hours = 24.0;
    double reopenEvery = 3600.0; // simulated seconds per session
    uint64_t seed = 1;           // the first session's; each next one takes the next seed
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;                    // where the store lives
    std::function<void(const std::string&)> progress; // one line per session
    // Whether memory must stay flat. Sanitizer builds hold freed memory back on purpose, so their
    // resident size grows whatever the game does.
    bool checkMemory = true;
};

struct SoakResult {
    bool ok = false;
    std::string failure; // what broke, when not ok
    double playedSeconds = 0.0;
    int sessions = 0;
    double firstMegabytes = 0.0; // resident memory after the first session
    double endMegabytes = 0.0;
    double wallSeconds = 0.0;
};

SoakResult RunSoak(const SoakOptions& options);
double ResidentMegabytes();

} // namespace app::autoplay
