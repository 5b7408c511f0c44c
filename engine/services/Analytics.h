// The publisher's analytics, as a stand-in: design and progression events recorded in memory
// (with the engine frame and game time) and, with a log file set, appended to it as one JSON line
// each. Events sent before Initialise() are recorded and logged too, marked "initialised": false,
// so nothing the game sends early is lost. Malformed events are refused and reported. Memory keeps
// the most recent events only (the log file keeps all): readers that go through the events as they
// come remember a running number and ask for the events since (RecentList).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/RecentList.h"

namespace eng {

class Engine;

enum class ProgressionStatus : uint8_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

struct AnalyticsEvent {
    enum class Type : uint8_t { Design, Progression };
    Type type = Type::Design;
    std::string name; // the design event's name; for progression the levels joined with ':'
    std::optional<float> value;
    ProgressionStatus status = ProgressionStatus::Undefined;
    std::vector<std::string> levels;
    std::optional<int32_t> score;
    uint64_t frame = 0;
    double time = 0.0; // game (scaled) seconds
    bool initialised = false;
    bool consent = true;
};

class Analytics {
public:
    explicit Analytics(Engine& engine);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void Initialise() { initialised_ = true; }
    bool IsInitialised() const { return initialised_; }
    // Recorded with every event; the stand-in records and logs events either way.
    void SetConsent(bool granted) { consent_ = granted; }
    bool Consent() const { return consent_; }

    // An empty name is refused.
    void DesignEvent(const std::string& name, std::optional<float> value = std::nullopt);
    // One to three non-empty levels, else refused. Every status is taken, Undefined too.
    void ProgressionEvent(ProgressionStatus status, const std::vector<std::string>& levels,
                          std::optional<int32_t> score = std::nullopt);

    // Appends to `path` from now on (an empty path stops logging). False, with a message, when the
    // file cannot be opened; events are still recorded in memory.
    bool SetLogFile(const std::string& path);

    // Hours of play at the game's rate of events.
    static constexpr size_t kKeptEvents = 2048;
    const RecentList<AnalyticsEvent>& Events() const { return events_; }
    void SetKeptEvents(size_t count) { events_.SetCapacity(count); }
    void ClearEvents() { events_.Clear(); }
    // The JSON line written for an event (without the newline).
    static std::string ToJsonLine(const AnalyticsEvent& e);

private:
    void Record(AnalyticsEvent e);
    void CloseLog();

    Engine& engine_;
    RecentList<AnalyticsEvent> events_{kKeptEvents};
    bool initialised_ = false;
    bool consent_ = true;
    int logFd_ = -1;
    std::string logPath_;
    bool logFailed_ = false;
};

} // namespace eng
