/*
 * Works out how many whole days have passed since the stored first start and reports that day
 * once. OnStart does the work: with no stored date it stores the present time and reports day 0,
 * otherwise it reports day 1 to 4 if the saved list of sent days lacks it. The date and the list
 * live under separate keys, so one can survive the loss of the other.
 */
#include "game/analytics/RetentionEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/SaveData.h"

namespace game {

namespace {
// A day is 86400 elapsed seconds, not a calendar date: 47 hours is 1.96 days and gives 1. The
// clamp comes before the cast because converting a double outside the range of int is undefined.
int WholeDaysBetween(eng::DateTime earlier, eng::DateTime later) {
    const double days = std::trunc(later.SecondsSince(earlier) / 86400.0);
    return static_cast<int>(std::clamp(days, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
} // namespace

int RetentionEvent::DaysPassed(eng::Engine& engine) {
    const auto first = SaveData::GetDateTime(engine.GetPrefs(), Key);
    return first ? WholeDaysBetween(*first, engine.GetClock().Now()) : 0;
}

void RetentionEvent::Fields(eng::FieldVisitor& v) {
    v.Value("SentDaysKey", SentDaysKey);
    v.Value("EventPreName", EventPreName);
}

void RetentionEvent::OnStart() {
    eng::Prefs& prefs = GetEngine().GetPrefs();
    const eng::DateTime now = GetEngine().GetClock().Now();
    std::vector<int32_t> sent = SaveData::GetIntArray(prefs, SentDaysKey, 0, 0);
    const auto reported = [&](int day) { return std::find(sent.begin(), sent.end(), day) != sent.end(); };

    if (const auto first = SaveData::GetDateTime(prefs, Key)) {
        const int d = WholeDaysBetween(*first, now);
        // Only the present day is looked at, so skipped days are not made up: starts on days 2, 2
        // and 5 report day 2 once and nothing else.
        if (d <= 0 || d > 4 || reported(d)) return;
        AnalyticsManager::TrackDesignEvent(EventPreName + std::to_string(d));
        sent.push_back(d);
        SaveData::SetIntArray(prefs, SentDaysKey, sent);
        return;
    }
    // No readable first start. A first-day text that was lost or damaged restarts the count, but
    // day 0 is never reported twice.
    SaveData::SetDateTime(prefs, Key, now);
    // Returning here leaves the list untouched, so days 1 to 4 already in it stay silent after the
    // count restarts.
    if (reported(0)) return;
    AnalyticsManager::TrackDesignEvent(EventPreName + "0");
    SaveData::SetIntArray(prefs, SentDaysKey, {0});
}

} // namespace game
