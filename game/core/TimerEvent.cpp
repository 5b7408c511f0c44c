#include "game/core/TimerEvent.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/AnalyticsNames.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveData.h"

namespace game {

void TimerEvent::OnStart() {
    JoinSave();
    eng::Ref<TimerEvent> self(this);
    LevelLoad::RegisterSceneReset(
        "TimerEvent#" + std::to_string(GetHandle().index),
        [self] {
            if (TimerEvent* t = self.Get()) t->JoinSave();
        },
        this);
    const eng::Prefs& prefs = GetEngine().GetPrefs();
    // A damaged or edited value (infinite, huge, negative) would stall or flood the minute count.
    Seconds = SaveData::GetCheckedFloat(prefs, SecondsKey, 0.0f, 60.0f, 0.0f);
    Minutes = std::max(0, SaveData::GetInt(prefs, MinutesKey, 0));
}

void TimerEvent::JoinSave() {
    LevelLoad::OnSaveData().Add(this, [this] { Save(); });
}

void TimerEvent::OnUpdate() {
    Seconds += GetEngine().GetTime().delta;
    if (Seconds >= 60.0f) {
        Seconds -= 60.0f;
        // A stored count at the top of the range (edited or damaged) stays there.
        if (Minutes < std::numeric_limits<int32_t>::max()) ++Minutes;
        AnalyticsManager::TrackDesignEvent(AnalyticsNames::PlaytimeMinutes(Minutes));
    }
}

void TimerEvent::Save() {
    eng::Prefs& prefs = GetEngine().GetPrefs();
    prefs.SetFloat(SecondsKey, Seconds);
    prefs.SetInt(MinutesKey, Minutes);
}

} // namespace game
