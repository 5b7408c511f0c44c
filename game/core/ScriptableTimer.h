// A wall-clock timer asset with an optional repeat. Its only state is the stored start time
// (key + "_timerStart", global); every reading is computed from the clock. A clock moved back
// reads as a negative elapsed time and is left so. An asset belongs to no engine, so every reading
// takes the engine whose store and clock it uses.
#pragma once
#include <string>

#include "engine/content/Registry.h"
#include "engine/time/Clock.h"

namespace eng {
class Engine;
}

namespace game {

class ScriptableTimer : public eng::Asset {
public:
    std::string key;
    float duration = 0.0f;
    bool repeat = false;
    float repeatDuration = 0.0f;

    std::string StartKey() const { return key + "_timerStart"; }
    // A readable start is stored; unreadable text or a value of another kind counts as absent.
    bool IsStarted(eng::Engine& engine) const;
    // The stored start, or now when nothing readable is stored (an unstarted timer reads as just
    // started).
    eng::DateTime StartTime(eng::Engine& engine) const;
    void SetStartTime(eng::Engine& engine, eng::DateTime start);
    double Elapsed(eng::Engine& engine) const;
    // The end of the current period: duration, plus whole repeat periods until it reaches the
    // elapsed time. A repeat period of 0 or less counts as no repeat.
    double Duration(eng::Engine& engine) const;
    double Remaining(eng::Engine& engine) const;
    bool IsFinished(eng::Engine& engine) const { return Remaining(engine) <= 0.0; }

    void StartTimer(eng::Engine& engine, bool force);
    void Clear(eng::Engine& engine);

    // The same arithmetic for a given elapsed time.
    static double DurationAt(double duration, bool repeat, double repeatDuration, double elapsed);

    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
