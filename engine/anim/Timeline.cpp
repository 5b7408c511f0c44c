/*
 * Turns clip data and inline values into a timeline that the window walk can rely on: a length of
 * 0 or more, looping only above the tolerance, and named events sorted inside the length. Bad
 * values are repaired or dropped and noted, rather than failing the whole clip.
 */
#include "engine/anim/Timeline.h"

#include <algorithm>
#include <cstdio>

namespace eng::anim {

Timeline MakeTimeline(const AnimationClipData* clip, float length, bool loop,
                      const std::vector<AnimationEventData>& extraEvents, std::string_view where,
                      std::vector<std::string>& problems) {
    Timeline t;
    std::vector<AnimationEventData> events;
    if (clip) {
        // The asset's length wins over the one passed in, but looping on either side is enough.
        length = clip->length;
        loop = loop || clip->wrap == WrapMode::Loop;
        events = clip->events;
    }
    events.insert(events.end(), extraEvents.begin(), extraEvents.end());
    const std::string at(where);
    // Written as a negation so that NaN, which fails the comparison, is caught too.
    if (!(length >= 0.0f)) {
        problems.push_back(at + ": length " + std::to_string(length) + " is not a time; using 0");
        length = 0.0f;
    }
    t.length = length;
    // ForEachEvent divides by the length of a looping timeline, so one near 0 must not loop.
    if (loop && t.length <= kEpsilon) {
        problems.push_back(at + ": a looping clip needs a length above 0; it plays once");
        loop = false;
    }
    t.loop = loop;
    for (auto& e : events) {
        if (e.name.empty()) {
            problems.push_back(at + ": an event at " + std::to_string(e.time) + " has no name; dropped");
            continue;
        }
        if (!(e.time >= 0.0f)) {
            problems.push_back(at + ": event '" + e.name + "' before the start; moved to 0");
            e.time = 0.0f;
        } else if (e.time > length) {
            problems.push_back(at + ": event '" + e.name + "' after the end; moved to the end");
            e.time = length;
        }
        t.events.push_back(std::move(e));
    }
    // Stable, so events at the same time keep their order: the asset's first, then the extra ones.
    std::stable_sort(
        t.events.begin(), t.events.end(),
        [](const AnimationEventData& a, const AnimationEventData& b) { return a.time < b.time; });
    return t;
}

void ReportProblems(std::string_view owner, const std::vector<std::string>& problems) {
    for (const auto& p : problems)
        std::fprintf(stderr, "animation: %.*s: %s\n", static_cast<int>(owner.size()), owner.data(),
                     p.c_str());
}

} // namespace eng::anim
