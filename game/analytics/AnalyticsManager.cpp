/*
 * Passes the game's analytics calls on to the engine's Analytics state, translating the
 * progression status on the way. The Initialise that takes an engine uses that engine; the other
 * calls go to whichever one Engine::Get() returns. Nothing is stored here.
 */
#include "game/analytics/AnalyticsManager.h"

#include "engine/core/Engine.h"

namespace game {

namespace {
eng::Analytics& Service() {
    return eng::Engine::Get().State<eng::Analytics>();
}
} // namespace

void AnalyticsManager::Initialise(eng::Engine& engine) {
    engine.State<eng::Analytics>().Initialise();
}

void AnalyticsManager::Initialise() {
    Service().Initialise();
}

void AnalyticsManager::TrackDesignEvent(const std::string& eventName) {
    // Sends an explicit value of 0, which is not the same as the empty optional sent by
    // TrackDesignEventWithoutValue.
    Service().DesignEvent(eventName, 0.0f);
}

void AnalyticsManager::TrackDesignEvent(const std::string& eventName, float value) {
    Service().DesignEvent(eventName, value);
}

void AnalyticsManager::TrackDesignEventWithoutValue(const std::string& eventName) {
    Service().DesignEvent(eventName, std::nullopt);
}

void AnalyticsManager::TrackProgressionEvent(ProgressionStatus progressionStatus,
                                             const std::string& progression1, int score) {
    // The three overloads differ only in how many progression levels they put in the list, from
    // one to three.
    Service().ProgressionEvent(ConvertProgressionStatus(progressionStatus), {progression1}, score);
}

void AnalyticsManager::TrackProgressionEvent(ProgressionStatus progressionStatus,
                                             const std::string& progression1, const std::string& progression2,
                                             int score) {
    Service().ProgressionEvent(ConvertProgressionStatus(progressionStatus), {progression1, progression2},
                               score);
}

void AnalyticsManager::TrackProgressionEvent(ProgressionStatus progressionStatus,
                                             const std::string& progression1, const std::string& progression2,
                                             const std::string& progression3, int score) {
    Service().ProgressionEvent(ConvertProgressionStatus(progressionStatus),
                               {progression1, progression2, progression3}, score);
}

eng::ProgressionStatus AnalyticsManager::ConvertProgressionStatus(ProgressionStatus progressionStatus) {
    // Goes through the enumerator's number, so renumbering the game's ProgressionStatus would
    // change what is reported.
    return ConvertProgressionStatus(static_cast<int>(progressionStatus));
}

eng::ProgressionStatus AnalyticsManager::ConvertProgressionStatus(int progressionStatus) {
    switch (progressionStatus) {
    case 1:
        return eng::ProgressionStatus::Start;
    case 2:
        return eng::ProgressionStatus::Complete;
    case 3:
        return eng::ProgressionStatus::Fail;
    default:
        // A number outside 1 to 3, such as 0 or 7, becomes Undefined, and the event is still sent.
        return eng::ProgressionStatus::Undefined;
    }
}

} // namespace game
