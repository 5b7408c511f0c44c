// The local date and time, injectable: the program uses the system clock, tests a manual one that
// can be set anywhere, backwards included.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

// A local date-time in milliseconds since 1970-01-01T00:00:00 (local, no time zone).
struct DateTime {
    int64_t ms = 0;

    static constexpr DateTime MinValue() { return {-62135596800000LL}; } // 0001-01-01T00:00:00
    static constexpr DateTime MaxValue() { return {253402300799999LL}; } // 9999-12-31T23:59:59.999
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);

    // Whole seconds and fractions between two date-times; worked in doubles (exact over the whole
    // range) so that no pair of values, MinValue included, can overflow.
    double SecondsSince(DateTime earlier) const {
        return (static_cast<double>(ms) - static_cast<double>(earlier.ms)) / 1000.0;
    }
    // Saturates at MinValue and MaxValue; a step that is not a number changes nothing.
    DateTime AddSeconds(double s) const;
    auto operator<=>(const DateTime&) const = default;

    // ISO 8601 text, "2026-12-22T20:48:18.250"; Parse reads it back and gives nothing for text
    // that does not parse.
    std::string ToText() const;
    static std::optional<DateTime> Parse(const std::string& text);
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime start = DateTime::FromCivil(2026, 1, 1, 12)) : now_(start) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime t) { now_ = t; }
    void Advance(double seconds) { now_ = now_.AddSeconds(seconds); }

private:
    DateTime now_;
};

// The machine's local time.
class SystemClock : public Clock {
public:
    DateTime Now() const override;
};

} // namespace eng
