// The command line of reefkeeper, checked at the boundary: a bad argument gives one clear line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool dumpPrefs = false;
    double seconds = 0.0; // 0: until the window closes (headless: a default of 30 s)
    uint64_t seed = 1;
    std::string dataDir;      // empty: the user's data directory
    std::string remoteConfig; // optional JSON file of remote tunables
    std::string contentDir;   // empty: the content built into the program
    std::string screenshot;   // write the last of `frames` frames to this PNG and exit
    int frames = 60;
    int width = 0; // 0: the mode's default (window 540x960, screenshot 1280x720)
    int height = 0;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error; // one line, when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

} // namespace app
