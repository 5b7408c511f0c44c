// The game's view of the publisher's analytics service: design events (a name and an optional
// value) and progression events (a status, one to three levels and a score). The program binds the
// engine's service behind it (game::Analytics::Bind); until then events are kept in memory, which
// is also what tests read.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace game {

// The service's progression status; the same numbers as AnalyticsManager::ProgressionStatus.
enum class SinkProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

struct AnalyticsEvent {
    enum class Kind { Design, Progression } kind = Kind::Design;
    std::string name; // design: the event name; progression: the levels joined with ':'
    std::optional<float> value;
    SinkProgressionStatus status = SinkProgressionStatus::Undefined;
    std::vector<std::string> levels;
    int score = 0;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Initialise() = 0;
    // A design event; `value` absent for the service's own value-less call.
    virtual void DesignEvent(const std::string& name, std::optional<float> value) = 0;
    virtual void ProgressionEvent(SinkProgressionStatus status, const std::vector<std::string>& levels,
                                  int score) = 0;
};

// Keeps every event in order of sending.
class RecordingAnalytics : public AnalyticsSink {
public:
    void Initialise() override { ++initialisations; }
    void DesignEvent(const std::string& name, std::optional<float> value) override;
    void ProgressionEvent(SinkProgressionStatus status, const std::vector<std::string>& levels,
                          int score) override;

    std::vector<AnalyticsEvent> events;
    int initialisations = 0;
    // The design events whose name starts with `prefix`, in order.
    std::vector<AnalyticsEvent> DesignEvents(const std::string& prefix = "") const;
};

class Analytics {
public:
    Analytics() : sink_(std::make_unique<RecordingAnalytics>()) {}
    static AnalyticsSink& Get();
    static void Bind(std::unique_ptr<AnalyticsSink> sink);
    // The in-memory recorder while nothing else is bound, else nullptr.
    static RecordingAnalytics* Recorder();

private:
    std::unique_ptr<AnalyticsSink> sink_;
};

} // namespace game
