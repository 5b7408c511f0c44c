/*
 * Measures swims from the character's footing changes and keeps a running total. Entering water
 * stores the time, leaving it passes the elapsed seconds to PassTime, and the save event writes
 * the totals. OnStart connects the listeners and loads the stored values.
 */
#include "game/fishing/SwimTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/LevelLoad.h"
#include "game/player/Character.h"
#include "game/player/PlayerController.h"

namespace game {

void SwimTrack::OnStart() {
    if (Character* c = Object().GetComponent<Character>())
        c->OnStateChange.Add(this, [this](FootingState s) { OnStateChange(s); });
    LevelLoad::OnSaveData().Add(this, [this] { Save(); });
    auto& prefs = GetEngine().GetPrefs();
    // A stored value outside [0, 60) (or not a number) would keep the minute loop going for ever.
    const float seconds = prefs.GetFloat(SecondsKey, 0.0f);
    Seconds = std::isfinite(seconds) && seconds >= 0.0f && seconds < 60.0f ? seconds : 0.0f;
    Minutes = std::max(prefs.GetInt(MinutesKey, 0), 0);
}

void SwimTrack::OnStateChange(FootingState state) {
    const auto now = GetEngine().GetTime().time;
    const int32_t water = static_cast<int32_t>(FootingState::Water);
    if (static_cast<int32_t>(state) == water)
        startTime_ = now;
    else if (previous_ == water)
        PassTime(static_cast<int32_t>(std::max(now - startTime_, 0.0)));
    // Updated last, because the test above needs the state being left.
    previous_ = static_cast<int32_t>(state);
}

void SwimTrack::PassTime(int32_t seconds) {
    Seconds += static_cast<float>(std::max(seconds, 0));
    // With 50 seconds and 2 minutes stored, a swim of 75 gives 125: two whole minutes are carried,
    // leaving 4 minutes and 5 seconds.
    const int32_t whole = static_cast<int32_t>(Seconds / 60.0f);
    // Added in 64 bits so that the minutes stop at the largest int32_t instead of wrapping.
    Minutes = static_cast<int32_t>(std::min<int64_t>(int64_t{Minutes} + whole, INT32_MAX));
    Seconds -= 60.0f * static_cast<float>(whole);
    PlayerController* player = PlayerController::Instance(GetEngine());
    const int32_t level = player ? player->FishingLevel : 0;
    AnalyticsManager::TrackDesignEventWithoutValue("Swim_Time:" + std::to_string(Minutes) + ":" +
                                                   std::to_string(level));
}

void SwimTrack::Save() {
    auto& prefs = GetEngine().GetPrefs();
    prefs.SetFloat(SecondsKey, Seconds);
    prefs.SetInt(MinutesKey, Minutes);
}

} // namespace game
