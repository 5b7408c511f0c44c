// The command line of reefkeeper, checked at the boundary: a bad argument gives one clear line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A headless frame (--frame-time) from 1/250 s to 1/10 s, the range of frame rates a phone shows.
inline constexpr double kMinFrameTime = 0.004;
inline constexpr double kMaxFrameTime = 0.1;

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool dumpPrefs = false;
    bool checkContent = false; // load every scene and template, print the reports, exit
    double seconds = 0.0;      // 0: until the window closes (headless: a default of 30 s)
    double frameTime = 0.0;    // headless seconds per frame; 0: 1/60 (physics steps are 1/60 s)
    uint64_t seed = 1;
    std::string dataDir;      // empty: the user's data directory
    std::string remoteConfig; // optional JSON file of remote tunables
    std::string contentDir;   // empty: the content folder next to the program
    std::string screenshot;   // write the last of `frames` frames to this PNG and exit
    int frames = 60;
    int width = 0; // 0: the mode's default (window: upright, fitted to the display; screenshot 1280x720)
    int height = 0;
    std::optional<bool> shadows; // unset: the renderer's default
    bool autoplay = false;       // a built-in player steers the joystick (docs/autoplay.md)
    std::string report;          // write the run report (JSON) here when the run ends
};

struct ParseResult {
    std::optional<Options> options;
    std::string error; // one line, when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

// Numbers on the command line are plain decimals: digits, for `ParseDecimal` optionally a point and
// more digits; no sign, exponent, hex, blanks or other text. False when `text` is not one or its
// value lies outside [min, max].
bool ParseDecimal(const std::string& text, double min, double max, double& out);
bool ParseWholeNumber(const std::string& text, uint64_t min, uint64_t max, uint64_t& out);

} // namespace app
