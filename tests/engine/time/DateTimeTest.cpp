/*
 * Pins down DateTime, a calendar moment held as a signed 64-bit count of milliseconds. ToText()
 * and Parse() must undo each other to the millisecond, and Parse() gives an empty optional for
 * text that is not exactly in its format. Arithmetic and formatting saturate at MinValue() and
 * MaxValue() instead of wrapping, so extreme input still ends in a moment that can be written and
 * read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/time/Clock.h"

using namespace eng;

TEST(DateTime, TextReadsBackAsTheSameTime) {
    const DateTime cases[] = {
        DateTime::MinValue(),
        DateTime::MaxValue(),
        DateTime::FromCivil(1969, 12, 31, 23, 59, 59.999), // just before the epoch
        DateTime::FromCivil(1970, 1, 1),
        DateTime::FromCivil(2024, 2, 29, 12, 30, 15.25), // leap day
        DateTime::FromCivil(2026, 12, 22, 20, 48, 18.25),
    };
    for (const DateTime& t : cases) {
        const std::string text = t.ToText();
        auto back = DateTime::Parse(text);
        // ASSERT rather than EXPECT, since the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(back->ms, t.ms) << text;
    }
    EXPECT_EQ(DateTime::MinValue().ToText(), "0001-01-01T00:00:00.000");
    EXPECT_EQ(DateTime::MaxValue().ToText(), "9999-12-31T23:59:59.999");
    EXPECT_EQ(DateTime::FromCivil(2026, 12, 22, 20, 48, 18.25).ToText(), "2026-12-22T20:48:18.250");
}

// The fraction may have fewer or more than three digits, but the result keeps whole milliseconds:
// .5 becomes 500 ms and .123456 becomes 123 ms.
TEST(DateTime, ParseTakesTheWholeSecondFormAndAnyFraction) {
    const struct {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"2026-12-22T20:48:18", DateTime::FromCivil(2026, 12, 22, 20, 48, 18)},
        {"2026-12-22T20:48:18.5", DateTime::FromCivil(2026, 12, 22, 20, 48, 18.5)},
        {"2026-12-22T20:48:18.123456", DateTime::FromCivil(2026, 12, 22, 20, 48, 18.123)},
    };
    for (const auto& c : cases) {
        auto t = DateTime::Parse(c.text);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(t->ms, c.expected.ms) << c.text;
    }
}

// Fields have fixed widths and nothing may stand before or after the text. Day limits depend on
// month and year, so February 29 fails in 2025 though it is valid in 2024.
TEST(DateTime, TextThatIsNotADateTimeGivesNothing) {
    const char* cases[] = {
        "",
        "garbage",
        "2026-13-01T00:00:00",     // month 13
        "2026-00-10T00:00:00",     // month 0
        "2026-02-30T00:00:00",     // past the end of February
        "2025-02-29T00:00:00",     // not a leap year
        "2026-04-31T00:00:00",     // April has 30 days
        "0000-01-01T00:00:00",     // before the first representable day
        "2026-01-01T24:00:00",     // hour 24
        "2026-01-01T12:60:00",     // minute 60
        "2026-01-01T12:00:60",     // a leap second would not read back as itself
        "2026-01-01",              // date only
        "2026-01-01T12:00:00.",    // a dot without digits
        "2026-01-01T12:00:00Z",    // trailing text
        "2026-01-01T12:00:00 ",    // trailing space
        " 2026-01-01T12:00:00",    // leading space
        "+2026-01-01T12:00:00",    // sign
        "2026-1-1T1:2:3",          // short fields
        "2026-01-01 12:00:00",     // space instead of T
        "10000-01-01T00:00:00.000" // five-digit year
    };
    for (const char* text : cases)
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST(DateTime, ArithmeticOverTheWholeRangeNeitherOverflowsNorWraps) {
    const DateTime now = DateTime::FromCivil(2026, 12, 22, 20, 48, 18);
    // 2026 years of 365.2425 days, less a few days for the calendar's start: about 6.39e10 s.
    const double sinceMin = now.SecondsSince(DateTime::MinValue());
    // The gap is about 6.39e13 ms, which fits in 64 bits. The same gap in nanoseconds, 6.39e19,
    // would exceed the int64 limit of about 9.22e18 and wrap, which these bounds would catch.
    EXPECT_GT(sinceMin, 6.3e10);
    EXPECT_LT(sinceMin, 6.4e10);
    EXPECT_DOUBLE_EQ(DateTime::MinValue().SecondsSince(now), -sinceMin);
    // The widest gap there is, close to 10,000 years; a wrapped difference could come out
    // negative.
    EXPECT_GT(DateTime::MaxValue().SecondsSince(DateTime::MinValue()), 0.0);
    EXPECT_DOUBLE_EQ(now.AddSeconds(90.5).SecondsSince(now), 90.5);

    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(now.AddSeconds(inf), DateTime::MaxValue());
    EXPECT_EQ(now.AddSeconds(-inf), DateTime::MinValue());
    // Finite, yet far beyond int64. Converting such a double to an integer is undefined in C++, so
    // the limit has to be applied before the conversion.
    EXPECT_EQ(now.AddSeconds(1e300), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1.0), DateTime::MinValue());
    // NaN compares false with both limits, so a clamp alone would let it through; the rule is that
    // it leaves the time unchanged.
    EXPECT_EQ(now.AddSeconds(std::nan("")), now);
}

TEST(DateTime, TextOfMomentsOutsideTheCalendarIsClampedToItsEnds) {
    // The raw integer limits lie far outside years 1 to 9999, so splitting them into days and
    // milliseconds must not overflow on the way to the clamp. One row sits 86399999 ms below the
    // top, a day less one millisecond.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {lowest, "0001-01-01T00:00:00.000"},
        {lowest + 1, "0001-01-01T00:00:00.000"},
        {DateTime::MinValue().ms - 1, "0001-01-01T00:00:00.000"},
        {highest, "9999-12-31T23:59:59.999"},
        {highest - 86399999, "9999-12-31T23:59:59.999"},
        {DateTime::MaxValue().ms + 1, "9999-12-31T23:59:59.999"},
    };
    for (const auto& c : cases) {
        // Building from the raw count skips AddSeconds() and its clamping, so here ToText() alone
        // has to bring the value into range.
        const std::string text = DateTime{c.ms}.ToText();
        EXPECT_EQ(text, c.text) << c.ms;
        EXPECT_TRUE(DateTime::Parse(text).has_value()) << text;
    }
}
