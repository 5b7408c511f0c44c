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

bool ScriptableTimer::IsStarted(eng::Engine& engine) const {
    // A start that cannot be read counts as none, so the next StartTimer writes a fresh one
    // instead of leaving the timer stuck at "just started" for good.
    return SaveData::GetDateTime(engine.GetPrefs(), StartKey()).has_value();
}

eng::DateTime ScriptableTimer::StartTime(eng::Engine& engine) const {
    const auto stored = SaveData::GetDateTime(engine.GetPrefs(), StartKey());
    return stored ? *stored : engine.GetClock().Now();
}

void ScriptableTimer::SetStartTime(eng::Engine& engine, eng::DateTime start) {
    SaveData::SetDateTime(engine.GetPrefs(), StartKey(), start);
}

double ScriptableTimer::Elapsed(eng::Engine& engine) const {
    return engine.GetClock().Now().SecondsSince(StartTime(engine));
}

double ScriptableTimer::DurationAt(double duration, bool repeat, double repeatDuration, double elapsed) {
    if (!repeat || !(repeatDuration > 0.0) || !(duration < elapsed)) return duration;
    // Whole periods in one step: a start years ago must not cost a loop per period each frame.
    const double periods = std::ceil((elapsed - duration) / repeatDuration);
    return duration + periods * repeatDuration;
}

double ScriptableTimer::Duration(eng::Engine& engine) const {
    return DurationAt(duration, repeat, repeatDuration, Elapsed(engine));
}

double ScriptableTimer::Remaining(eng::Engine& engine) const {
    const double elapsed = Elapsed(engine);
    return DurationAt(duration, repeat, repeatDuration, elapsed) - elapsed;
}

void ScriptableTimer::StartTimer(eng::Engine& engine, bool force) {
    if (!IsStarted(engine) || force) SetStartTime(engine, engine.GetClock().Now());
}

void ScriptableTimer::Clear(eng::Engine& engine) {
    engine.GetPrefs().DeleteKey(StartKey());
}

} // namespace game
