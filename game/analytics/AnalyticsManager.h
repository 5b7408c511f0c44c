// The analytics facade: design events (a name, value 0 unless given) and progression events (a
// status, one to three levels, a score), sent to the engine's analytics service. No state of its own.
#pragma once
#include <string>

#include "engine/services/Analytics.h"

namespace game {

class AnalyticsManager {
public:
    enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

    static void Initialise(eng::Engine& engine);
    static void Initialise();
    static void TrackDesignEvent(const std::string& eventName);
    static void TrackDesignEvent(const std::string& eventName, float value);
    // The service's own design-event call, without a value.
    static void TrackDesignEventWithoutValue(const std::string& eventName);
    static void TrackProgressionEvent(ProgressionStatus progressionStatus, const std::string& progression1,
                                      int score);
    static void TrackProgressionEvent(ProgressionStatus progressionStatus, const std::string& progression1,
                                      const std::string& progression2, int score);
    static void TrackProgressionEvent(ProgressionStatus progressionStatus, const std::string& progression1,
                                      const std::string& progression2, const std::string& progression3,
                                      int score);
    // 1, 2 and 3 map to Start, Complete and Fail; anything else to Undefined.
    static eng::ProgressionStatus ConvertProgressionStatus(ProgressionStatus progressionStatus);
    static eng::ProgressionStatus ConvertProgressionStatus(int progressionStatus);
};

} // namespace game
