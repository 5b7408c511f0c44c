#include "game/analytics/AnalyticsManager.h"

namespace game {

void AnalyticsManager::Initialise() {
    Analytics::Get().Initialise();
}

void AnalyticsManager::TrackDesignEvent(const std::string& eventName) {
    Analytics::Get().DesignEvent(eventName, 0.0f);
}

void AnalyticsManager::TrackDesignEvent(const std::string& eventName, float value) {
    Analytics::Get().DesignEvent(eventName, value);
}

void AnalyticsManager::TrackDesignEventWithoutValue(const std::string& eventName) {
    Analytics::Get().DesignEvent(eventName, std::nullopt);
}

void AnalyticsManager::TrackProgressionEvent(ProgressionStatus progressionStatus,
                                             const std::string& progression1, int score) {
    Analytics::Get().ProgressionEvent(ConvertProgressionStatus(progressionStatus), {progression1}, score);
}

void AnalyticsManager::TrackProgressionEvent(ProgressionStatus progressionStatus,
                                             const std::string& progression1, const std::string& progression2,
                                             int score) {
    Analytics::Get().ProgressionEvent(ConvertProgressionStatus(progressionStatus),
                                      {progression1, progression2}, score);
}

void AnalyticsManager::TrackProgressionEvent(ProgressionStatus progressionStatus,
                                             const std::string& progression1, const std::string& progression2,
                                             const std::string& progression3, int score) {
    Analytics::Get().ProgressionEvent(ConvertProgressionStatus(progressionStatus),
                                      {progression1, progression2, progression3}, score);
}

SinkProgressionStatus AnalyticsManager::ConvertProgressionStatus(ProgressionStatus progressionStatus) {
    return ConvertProgressionStatus(static_cast<int>(progressionStatus));
}

SinkProgressionStatus AnalyticsManager::ConvertProgressionStatus(int progressionStatus) {
    switch (progressionStatus) {
    case 1:
        return SinkProgressionStatus::Start;
    case 2:
        return SinkProgressionStatus::Complete;
    case 3:
        return SinkProgressionStatus::Fail;
    default:
        return SinkProgressionStatus::Undefined;
    }
}

} // namespace game
