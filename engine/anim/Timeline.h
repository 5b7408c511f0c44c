// Internal: the timing core shared by animators and clip players. A timeline is a clip reduced
// to what logic needs (length, looping, events sorted by time); windows of time are walked with a
// small tolerance so that frame sums like 60 x 0.02 land on the boundary they were meant to hit.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClipData.h"

namespace eng::anim {

inline constexpr double kEpsilon = 1e-6;

// 32-bit FNV-1a: stable across runs and platforms, usable in constant expressions.
constexpr int32_t Hash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}
// A frame never walks more loop cycles than this; older cycles of a huge step are skipped.
inline constexpr int kMaxCyclesPerStep = 1000;

struct Timeline {
    double length = 0.0;
    bool loop = false;
    std::vector<AnimationEventData> events; // sorted by time, inside [0, length]
};

// Builds a timeline from a clip (may be null) and inline values; notes bad data in `problems`.
Timeline MakeTimeline(const AnimationClipData* clip, float length, bool loop,
                      const std::vector<AnimationEventData>& extraEvents, std::string_view where,
                      std::vector<std::string>& problems);

// Writes problems found in content to the error stream, one line each, naming their owner.
void ReportProblems(std::string_view owner, const std::vector<std::string>& problems);

// Calls fn(event) for every event whose time on the timeline falls in (from, to], or in [from, to]
// when `includeStart` (the first step after entering at `from`), in time order. Loops repeat their
// events once per cycle; a clip that does not loop has none after its end.
template <class F> void ForEachEvent(const Timeline& t, double from, double to, bool includeStart, F&& fn) {
    auto inWindow = [&](double at) {
        return (includeStart ? at >= from - kEpsilon : at > from + kEpsilon) && at <= to + kEpsilon;
    };
    if (t.events.empty() || to < from) return;
    if (!t.loop) {
        for (const auto& e : t.events)
            if (inWindow(e.time)) fn(e);
        return;
    }
    double first = std::floor((from - kEpsilon) / t.length);
    const double last = std::floor((to + kEpsilon) / t.length);
    if (first < 0) first = 0;
    if (last - first > kMaxCyclesPerStep) first = last - kMaxCyclesPerStep;
    for (double k = first; k <= last; k += 1.0)
        for (const auto& e : t.events)
            if (inWindow(k * t.length + e.time)) fn(e);
}

// Moves a time that lies within the tolerance of a cycle boundary onto it, so a state that has
// just reached its end reads a normalised time of exactly 1.
inline double SnapToCycle(const Timeline& t, double at) {
    if (t.length <= 0.0) return at;
    const double n = std::round(at / t.length);
    return std::fabs(at - n * t.length) <= kEpsilon ? n * t.length : at;
}

// The first time in (from, to] at which `point` is reached; with a period, point + k * period.
inline std::optional<double> FirstCrossing(double point, double period, double from, double to) {
    double at = point;
    if (period > 0.0 && at <= from + kEpsilon) {
        at += std::ceil((from + kEpsilon - at) / period) * period;
        if (at <= from + kEpsilon) at += period;
    }
    if (at > from + kEpsilon && at <= to + kEpsilon) return at;
    return std::nullopt;
}

} // namespace eng::anim
