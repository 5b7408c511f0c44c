/*
 * Runs a countdown on a label that carries on across sessions by storing its start date, not the
 * time left. StartTimer takes the time since that date off the full length, then a repeating Tick
 * counts down in memory until Finish runs the callback and hides the object.
 */
#include "game/core/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveData.h"
#include "game/ui/UiBindings.h"

namespace game {

// Built from the current world and TimerKey at each call, so ClearData and ADWatch reach the
// stored start only while both are as they were in StartTimer.
std::string Timer::SaveKeyName() const {
    return LevelLoad::WorldKey() + "Timer_" + TimerKey;
}

std::string Timer::FormatLabel(int64_t hours, int64_t minutes, int64_t seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds));
    return buf;
}

std::string Timer::Label() const {
    return FormatLabel(Hour, Minute, Second);
}

void Timer::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Time_txt", Time_txt);
    v.Value("TimerSpeed", TimerSpeed);
    v.Value("TimerKey", TimerKey);
}

void Timer::StartTimer(int32_t hour, int32_t minute, int32_t second, std::string timerKey,
                       std::function<void()> FinishCallBack) {
    Object().SetActive(true);
    OnFinish = std::move(FinishCallBack);
    TimerKey = std::move(timerKey);
    Hour = hour;
    Minute = minute;
    Second = second;

    eng::Prefs& prefs = GetEngine().GetPrefs();
    const eng::DateTime now = GetEngine().GetClock().Now();
    const std::string key = SaveKeyName();
    if (const auto start = SaveData::GetDateTime(prefs, key)) {
        // 64-bit whole seconds: the earliest-date sentinel is about 6.3e10 s ago. A start in the
        // future (clock moved back) takes nothing off rather than adding time.
        const int64_t elapsed = std::max<int64_t>(0, (now.ms - start->ms) / 1000);
        // A 1:00:00 timer started 90 s ago has 3600 - 90 = 3510 s left, split below into 0:58:30.
        int64_t total = std::max<int64_t>(0, int64_t{Hour} * 3600 + int64_t{Minute} * 60 + Second);
        total = elapsed >= total ? 0 : total - elapsed;
        Hour = static_cast<int32_t>(total / 3600);
        Minute = static_cast<int32_t>(total / 60 % 60);
        Second = static_cast<int32_t>(total % 60);
    } else {
        // Absent, or text that does not read back: the countdown starts now.
        SaveData::SetDateTime(prefs, key, now);
    }

    Show();
    // Without this, a restart would leave the earlier Tick series running beside the new one.
    CancelInvoke("Tick");
    const float period = TimerSpeed > 0.0f ? TimerSpeed : 1.0f;
    InvokeRepeating("Tick", period, period, [this] { Tick(); });
}

// Takes off one second, borrowing from minutes or hours: 1:00:00 becomes 0:59:59. A timer that
// starts with nothing left finishes on its first Tick, not inside StartTimer.
void Timer::Tick() {
    if (Second > 0) {
        --Second;
    } else if (Minute > 0) {
        --Minute;
        Second = 59;
    } else if (Hour > 0) {
        --Hour;
        Minute = 59;
        Second = 59;
    }
    if (Hour <= 0 && Minute <= 0 && Second <= 0) {
        Finish();
        return;
    }
    Show();
}

void Timer::Finish() {
    CancelInvoke("Tick");
    Show();
    if (OnFinish) {
        auto fn = OnFinish; // the callback may start the timer again
        fn();
    }
    Object().SetActive(false);
}

void Timer::ClearData() {
    GetEngine().GetPrefs().DeleteKey(SaveKeyName());
}

void Timer::ADWatch() {
    // The earliest date makes the elapsed time exceed the length, so a later StartTimer with this
    // key finds nothing left. ClearData does the opposite: with no stored start, the next
    // countdown runs in full.
    SaveData::SetDateTime(GetEngine().GetPrefs(), SaveKeyName(), eng::DateTime::MinValue());
    Finish();
}

void Timer::Show() {
    ui::SetText(Time_txt, Label());
}

void Timer::Bind(eng::TypeBinder<Timer>& b) {
    b.Op("ClearData", &Timer::ClearData);
    b.Op("ADWatch", &Timer::ADWatch);
}

} // namespace game
