/*
 * Converts between a count of local milliseconds since 1970 and calendar fields, text and the
 * system's time. FromCivil builds the count on the day number from DaysFromCivil; ToText takes it
 * apart with FloorDiv and CivilFromDays. Parse checks the shape and ranges of the text, builds the
 * value through FromCivil, then converts it back to catch days that do not exist.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <chrono>

#include "engine/time/Clock.h"

namespace eng {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so January and February belong to the year before and a leap day
    // comes last in its year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 April gives (153 * 1 + 2) / 5 = 31. The -3 wraps in unsigned
    // arithmetic, and the sum still comes out right.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. 1970-01-01 falls in era 4 with doe 135080, and 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing. The last day of an era, doe 146096,
    // gives 145999 / 365 = 399; without them it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Plain division rounds towards zero, which is wrong for moments before 1970. For -1 ms this gives
// day -1, leaving 86399999 ms: the last millisecond of 1969-12-31.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
} // namespace

// The fields are not range-checked: 30 February 2026 runs on to 2 March, and Parse relies on that.
DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, double second) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t ms =
        ((days * 24 + hour) * 60 + minute) * 60000 + static_cast<int64_t>(std::llround(second * 1000));
    return {ms};
}

DateTime DateTime::AddSeconds(double s) const {
    if (std::isnan(s)) return *this;
    // The limits are compared in doubles before any cast, so a huge or infinite step saturates and
    // cannot overflow the integer sum.
    const double target = static_cast<double>(ms) + s * 1000.0;
    if (target <= static_cast<double>(MinValue().ms)) return MinValue();
    if (target >= static_cast<double>(MaxValue().ms)) return MaxValue();
    return {ms + static_cast<int64_t>(s * 1000.0)};
}

std::string DateTime::ToText() const {
    // Only years 1..9999 have a text form that Parse reads back; a moment outside (a clock or a
    // stored value gone wrong) is written as the nearest end of that range. This also keeps the
    // day arithmetic below far from the 64-bit limits.
    const int64_t t = std::clamp(ms, MinValue().ms, MaxValue().ms);
    const int64_t days = FloorDiv(t, 86400000);
    int64_t rest = t - days * 86400000;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    const int hh = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    const int mm = static_cast<int>(rest / 60000);
    rest %= 60000;
    const int ss = static_cast<int>(rest / 1000);
    const int mss = static_cast<int>(rest % 1000);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<long long>(y), m, d,
                  hh, mm, ss, mss);
    return buf;
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
    // Exactly the form ToText writes, "YYYY-MM-DDTHH:MM:SS" with an optional fraction: sscanf would
    // also take signs, spaces and single digits, and a leap second would read back as another time.
    auto digits = [&](size_t pos, size_t count, int& out) {
        // Checked before any character is read, so text that is too short fails here.
        if (pos + count > text.size()) return false;
        out = 0;
        for (size_t i = pos; i < pos + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    auto at = [&](size_t pos, char c) { return pos < text.size() && text[pos] == c; };
    int y, mo, d, h, mi, s;
    if (!digits(0, 4, y) || !at(4, '-') || !digits(5, 2, mo) || !at(7, '-') || !digits(8, 2, d) ||
        !at(10, 'T') || !digits(11, 2, h) || !at(13, ':') || !digits(14, 2, mi) || !at(16, ':') ||
        !digits(17, 2, s))
        return std::nullopt;
    // Days up to 31 pass for every month; the conversion back below settles the month's real
    // length.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    int frac = 0;
    size_t pos = 19;
    if (at(pos, '.')) {
        int count = 0;
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits after the third must still be digits but are dropped without rounding:
            // ".2509" gives 250.
            if (count < 3) frac = frac * 10 + (text[pos] - '0');
            ++count;
            ++pos;
        }
        if (count == 0) return std::nullopt;
        // Scales a short fraction to milliseconds: ".5" gives 5, then 500.
        for (int i = count; i < 3; ++i)
            frac *= 10;
    }
    // Anything left over, such as a "Z" or a zone offset, makes the text invalid.
    if (pos != text.size()) return std::nullopt;
    // Reject days past the end of the month (2026-02-30).
    DateTime t = FromCivil(y, mo, d, h, mi, s);
    int64_t cy;
    unsigned cm, cd;
    CivilFromDays(FloorDiv(t.ms, 86400000), cy, cm, cd);
    if (cm != static_cast<unsigned>(mo) || cd != static_cast<unsigned>(d)) return std::nullopt;
    t.ms += frac;
    return t;
}

DateTime SystemClock::Now() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t tt = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    // Taken from the same instant as tt, as the broken-down local time has whole seconds only.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec + ms / 1000.0);
}

} // namespace eng
