#include "game/core/ScriptableTimer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/core/SaveData.h"

namespace game {

void ScriptableTimer::Fields(eng::FieldVisitor& v) {
    v.Value("key", key);
    v.Value("duration", duration);
    v.Value("repeat", repeat);
    v.Value("repeatDuration", repeatDuration);
}

bool ScriptableTimer::IsStarted() const {
    // A start that cannot be read counts as none, so the next StartTimer writes a fresh one
    // instead of leaving the timer stuck at "just started" for good.
    return SaveData::GetDateTime(eng::Engine::Get().GetPrefs(), StartKey()).has_value();
}

eng::DateTime ScriptableTimer::StartTime() const {
    eng::Engine& engine = eng::Engine::Get();
    const auto stored = SaveData::GetDateTime(engine.GetPrefs(), StartKey());
    return stored ? *stored : engine.GetClock().Now();
}

void ScriptableTimer::SetStartTime(eng::DateTime start) {
    SaveData::SetDateTime(eng::Engine::Get().GetPrefs(), StartKey(), start);
}

double ScriptableTimer::Elapsed() const {
    return eng::Engine::Get().GetClock().Now().SecondsSince(StartTime());
}

double ScriptableTimer::DurationAt(double duration, bool repeat, double repeatDuration, double elapsed) {
    if (!repeat || !(repeatDuration > 0.0) || !(duration < elapsed)) return duration;
    // Whole periods in one step: a start years ago must not cost a loop per period each frame.
    const double periods = std::ceil((elapsed - duration) / repeatDuration);
    return duration + periods * repeatDuration;
}

double ScriptableTimer::Duration() const {
    return DurationAt(duration, repeat, repeatDuration, Elapsed());
}

double ScriptableTimer::Remaining() const {
    const double elapsed = Elapsed();
    return DurationAt(duration, repeat, repeatDuration, elapsed) - elapsed;
}

void ScriptableTimer::StartTimer(bool force) {
    if (!IsStarted() || force) SetStartTime(eng::Engine::Get().GetClock().Now());
}

void ScriptableTimer::Clear() {
    eng::Engine::Get().GetPrefs().DeleteKey(StartKey());
}

} // namespace game
