#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

template <class T> bool ParseWhole(const std::string& s, T& out) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !s.empty();
}

} // namespace

std::string UsageText() {
    return "usage: reefkeeper [options]\n"
           "  --headless             run without a window, as fast as possible\n"
           "  --seconds N            simulated seconds to play (headless default 30)\n"
           "  --seed N               seed of the game's random source (default 1)\n"
           "  --data-dir DIR         where the save store and logs live\n"
           "  --remote-config FILE   JSON object of remote tunables\n"
           "  --content DIR          content folder (scenes, templates, data)\n"
           "  --dump-prefs           print every stored key as JSON lines and exit\n"
           "  --screenshot FILE.png  render --frames N frames offscreen and write the last\n"
           "  --frames N             frames for --screenshot (default 60)\n"
           "  --size WxH             window or screenshot size (window 540x960, screenshot 1280x720)\n"
           "  --help                 show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--dump-prefs") {
            o.dumpPrefs = true;
        } else if (a == "--seconds") {
            if (!value(v) || !ParseDouble(v, o.seconds) || o.seconds <= 0 || o.seconds > 1e7)
                return fail("--seconds needs a number of seconds above 0 (at most 10000000)");
        } else if (a == "--seed") {
            if (!value(v) || !ParseWhole(v, o.seed)) return fail("--seed needs a whole number from 0 up");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a directory");
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfig) || o.remoteConfig.empty()) return fail("--remote-config needs a file");
        } else if (a == "--content") {
            if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content needs a directory");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty())
                return fail("--screenshot needs a PNG file name");
        } else if (a == "--frames") {
            if (!value(v) || !ParseWhole(v, o.frames) || o.frames < 1 || o.frames > 100000)
                return fail("--frames needs a whole number from 1 to 100000");
        } else if (a == "--size") {
            const auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseWhole(v.substr(0, x), o.width) ||
                !ParseWhole(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                o.height > 8192)
                return fail("--size needs WIDTHxHEIGHT, each from 16 to 8192");
        } else {
            return fail("unknown argument '" + a + "' (try --help)");
        }
    }
    return {o, {}};
}

} // namespace app
