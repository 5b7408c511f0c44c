/*
 * Turns the argument list into an Options value or one error message. ParseOptions walks the
 * arguments from left to right and hands number values to strict parsers, which check the
 * characters first and convert afterwards. The first bad argument ends the parse and discards what
 * was gathered; a repeated option overwrites the earlier value. Whether options make sense
 * together is not checked here.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "app/Printable.h"

namespace app {

namespace {

// Looks at the half-open range [from, to). An empty range is false, which is how ParseDecimal
// comes to refuse "", ".5" and "5.".
bool AllDigits(const std::string& s, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The cast back to T loses nothing, since v is at most max, which is itself a T. min must not be
// negative: as a uint64_t it would become a huge lower bound. On failure out keeps its old value.
template <class T> bool ParseInt(const std::string& s, T min, T max, T& out) {
    uint64_t v = 0;
    if (!ParseWholeNumber(s, static_cast<uint64_t>(min), static_cast<uint64_t>(max), v)) return false;
    out = static_cast<T>(v);
    return true;
}

constexpr double kMinSeconds = 0.01; // less than a frame is no run
// At 60 frames a second this is 600,000,000 frames, which still fits the int that RunSession uses
// for the window's frame limit.
constexpr double kMaxSeconds = 1e7;

} // namespace

bool ParseDecimal(const std::string& text, double min, double max, double& out) {
    const size_t point = text.find('.');
    // With a point, both sides need digits: "0.5" passes, while "1.2.3" fails because the part
    // after the first point, "2.3", is not all digits.
    const bool plain = point == std::string::npos
                           ? AllDigits(text, 0, text.size())
                           : AllDigits(text, 0, point) && AllDigits(text, point + 1, text.size());
    if (!plain) return false;
    double v = 0;
    // from_chars ignores the locale, so the point is the decimal separator on any system.
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    // Covers what the digit check cannot: a number too large for a double comes back as an error
    // in ec. Both bounds are themselves allowed.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v) || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool ParseWholeNumber(const std::string& text, uint64_t min, uint64_t max, uint64_t& out) {
    if (!AllDigits(text, 0, text.size())) return false;
    uint64_t v = 0;
    // A value past 64 bits is reported in ec instead of wrapping: 18446744073709551616, one above
    // UINT64_MAX, is refused.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

std::string UsageText() {
    return "usage: reefkeeper [options]\n"
           "  --headless             run without a window, as fast as possible\n"
           "  --seconds N            simulated seconds to play, 0.01 to 10000000 (headless default 30)\n"
           "  --frame-time S         headless: simulated seconds per frame, 0.004 to 0.1 (default\n"
           "                         1/60); physics keeps 1/60 s steps, as a slower phone does\n"
           "  --seed N               seed of the game's random source (default 1)\n"
           "  --data-dir DIR         where the save store and logs live\n"
           "  --remote-config FILE   JSON object of remote tunables\n"
           "  --content DIR          content folder (default: the content folder next to the program)\n"
           "  --dump-prefs           print every stored key as JSON lines and exit\n"
           "  --check-content        load every scene and template, print each problem; exit 1 on any\n"
           "  --screenshot FILE.png  render --frames N frames offscreen and write the last\n"
           "  --frames N             frames for --screenshot (default 60)\n"
           "  --size WxH             window or screenshot size (window: upright, fitted to the\n"
           "                         display; screenshot 1280x720)\n"
           "  --shadows on|off       draw the sun's shadows (default on)\n"
           "  --autoplay             a built-in player plays: fish, pay pads, pick up cash; the\n"
           "                         run stops with status 7 when a check of the books fails\n"
           "  --report FILE          write the run report (one JSON object) when the run ends\n"
           "  --version              print the version and exit\n"
           "  --help                 show this text\n"
           "Numbers are plain decimals (30, 0.5), without signs, exponents or blanks.\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The next argument is fetched before it is known whether this option takes one; only the
        // branches that use it advance i. A value is taken as it stands, even if it looks like an
        // option: "--report --headless" names a report file "--headless" and does not set
        // headless.
        const bool hasValue = i + 1 < args.size();
        const std::string v = hasValue ? args[i + 1] : std::string();
        // What was given is echoed escaped, so a message stays one line whatever the argument held.
        auto fail = [&](const std::string& need) {
            std::string msg = a + " needs " + need;
            if (hasValue) msg += " (got '" + Printable(v) + "')";
            return ParseResult{std::nullopt, msg};
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--dump-prefs") {
            o.dumpPrefs = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--seconds") {
            // hasValue is tested first so that a missing value gives the message without a "got"
            // part. Zero is below the minimum, so 0 in o.seconds keeps meaning that no length was
            // given.
            if (!hasValue || !ParseDecimal(v, kMinSeconds, kMaxSeconds, o.seconds))
                return fail("a plain decimal number of seconds from 0.01 to 10000000");
            ++i;
        } else if (a == "--frame-time") {
            if (!hasValue || !ParseDecimal(v, kMinFrameTime, kMaxFrameTime, o.frameTime))
                return fail("a plain decimal number of seconds from 0.004 to 0.1");
            ++i;
        } else if (a == "--seed") {
            // T is spelled out because 0 and UINT64_MAX have different types and it could not be
            // deduced from them.
            if (!hasValue || !ParseInt<uint64_t>(v, 0, UINT64_MAX, o.seed))
                return fail("a whole number from 0 up");
            ++i;
        } else if (a == "--data-dir" || a == "--remote-config" || a == "--content" || a == "--screenshot" ||
                   a == "--report") {
            // The last case of this chain catches whatever the others do not name, so an option
            // added to the condition above needs its own case here, or its value lands in
            // o.screenshot.
            std::string& out = a == "--data-dir"        ? o.dataDir
                               : a == "--remote-config" ? o.remoteConfig
                               : a == "--content"       ? o.contentDir
                               : a == "--report"        ? o.report
                                                        : o.screenshot;
            // An empty string in these fields means the option was not given, so an empty value is
            // refused rather than silently ignored.
            if (!hasValue || v.empty())
                return fail(a == "--screenshot"                         ? "a PNG file name"
                            : a == "--remote-config" || a == "--report" ? "a file"
                                                                        : "a directory");
            out = v;
            ++i;
        } else if (a == "--frames") {
            if (!hasValue || !ParseInt(v, 1, 100000, o.frames))
                return fail("a whole number from 1 to 100000");
            ++i;
        } else if (a == "--size") {
            const auto x = v.find('x');
            // The test for the missing 'x' must come before the second substr: npos + 1 wraps to
            // 0, and the whole text would be read as the height. "1280x720" gives 1280 and 720;
            // "1280x720x2" fails, since "720x2" is not a whole number.
            if (!hasValue || x == std::string::npos || !ParseInt(v.substr(0, x), 16, 8192, o.width) ||
                !ParseInt(v.substr(x + 1), 16, 8192, o.height))
                return fail("WIDTHxHEIGHT, each from 16 to 8192");
            ++i;
        } else if (a == "--shadows") {
            if (!hasValue || (v != "on" && v != "off")) return fail("on or off");
            // Assigning either value sets the optional, so "off" stays distinct from an option
            // that was not given.
            o.shadows = v == "on";
            ++i;
        } else {
            return {std::nullopt, "unknown argument '" + Printable(a) + "' (try --help)"};
        }
    }
    return {o, {}};
}

} // namespace app
