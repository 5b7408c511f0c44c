/*
 * Passes analytics events to a single sink held in the engine's state, and implements the recorder
 * that sits there until another sink is bound. Bind destroys the sink it replaces, along with any
 * events recorded in it, so a reference from Get must not be kept across a Bind.
 */
#include "game/analytics/AnalyticsSink.h"

namespace game {

void RecordingAnalytics::DesignEvent(const std::string& name, std::optional<float> value) {
    AnalyticsEvent e;
    e.name = name;
    e.value = value;
    events.push_back(std::move(e));
}

void RecordingAnalytics::ProgressionEvent(SinkProgressionStatus status,
                                          const std::vector<std::string>& levels, int score) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    // The levels "Ad" and "Boat" become the name "Ad:Boat"; the first one gets no colon in front.
    for (size_t i = 0; i < levels.size(); ++i)
        e.name += (i ? ":" : "") + levels[i];
    e.status = status;
    e.levels = levels;
    e.score = score;
    events.push_back(std::move(e));
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test; an
// empty prefix matches every design event.
std::vector<AnalyticsEvent> RecordingAnalytics::DesignEvents(const std::string& prefix) const {
    std::vector<AnalyticsEvent> out;
    for (const auto& e : events)
        if (e.kind == AnalyticsEvent::Kind::Design && e.name.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

AnalyticsSink& Analytics::Get() {
    return *eng::Engine::Get().State<Analytics>().sink_;
}

void Analytics::Bind(std::unique_ptr<AnalyticsSink> sink) {
    // A null sink is ignored, which keeps Get's dereference valid.
    if (sink) eng::Engine::Get().State<Analytics>().sink_ = std::move(sink);
}

RecordingAnalytics* Analytics::Recorder() {
    return dynamic_cast<RecordingAnalytics*>(eng::Engine::Get().State<Analytics>().sink_.get());
}

} // namespace game
