// Date-times read from the store: the ISO form the game writes and the month/day/year form of
// older stores. Whatever the text, reading gives nothing or a moment inside the supported range
// whose text reads back as the same moment; moving a read moment by any number of seconds stays
// inside the range.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/time/Clock.h"
#include "game/core/SaveData.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

void CheckMoment(eng::DateTime t, const std::string& text, const char* reader) {
    const std::string what = std::string(reader) + " of '" + text + "'";
    RK_FUZZ_CHECK(t >= eng::DateTime::MinValue() && t <= eng::DateTime::MaxValue(),
                  what + " gives " + std::to_string(t.ms) + " ms");
    const std::string written = t.ToText();
    const auto again = eng::DateTime::Parse(written);
    RK_FUZZ_CHECK(again.has_value(), what + " is written as '" + written + "', which does not read back");
    RK_FUZZ_CHECK(again->ms == t.ms, what + " is written as '" + written + "', which reads back as " +
                                         std::to_string(again->ms) + " ms instead of " +
                                         std::to_string(t.ms));
}

// A text of the older form ("12/22/2026 8:48:18 PM") names the same calendar fields as the moment
// read from it; the fields are taken apart here independently of the reader.
void CheckOlderForm(eng::DateTime t, const std::string& text) {
    unsigned mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0;
    char half[3] = {};
    const int n = std::sscanf(text.c_str(), "%u/%u/%u %u:%u:%u %2s", &mo, &d, &y, &h, &mi, &s, half);
    RK_FUZZ_CHECK(n == 6 || n == 7, "the store's reader took '" + text + "', which is not of the older form");
    if (n == 7) {
        const bool pm = half[0] == 'P' || half[0] == 'p';
        RK_FUZZ_CHECK(h >= 1 && h <= 12, "'" + text + "' has a 12-hour clock hour out of range");
        h = h % 12 + (pm ? 12 : 0);
    }
    char expected[40];
    std::snprintf(expected, sizeof expected, "%04u-%02u-%02uT%02u:%02u:%02u.000", y, mo, d, h, mi, s);
    RK_FUZZ_CHECK(t.ToText() == expected, "'" + text + "' reads as " + t.ToText() + ", not " + expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto iso = eng::DateTime::Parse(text);
    if (iso) CheckMoment(*iso, text, "the ISO reader");
    const auto stored = game::SaveData::ParseDateTime(text);
    if (stored) CheckMoment(*stored, text, "the store's reader");
    if (stored && !iso) CheckOlderForm(*stored, text);

    // Elapsed times and timers move a stored moment by seconds worked out from other values.
    if (stored && size >= sizeof(double)) {
        double seconds;
        std::memcpy(&seconds, data + size - sizeof(double), sizeof seconds);
        const eng::DateTime moved = stored->AddSeconds(seconds);
        RK_FUZZ_CHECK(moved >= eng::DateTime::MinValue() && moved <= eng::DateTime::MaxValue(),
                      "moving '" + text + "' by " + std::to_string(seconds) + " s leaves the range");
        if (std::isnan(seconds))
            RK_FUZZ_CHECK(moved == *stored, "a step that is not a number moved the moment");
        const double back = moved.SecondsSince(*stored);
        RK_FUZZ_CHECK(!std::isnan(back), "the seconds between two moments are not a number");
    }
    return 0;
}
