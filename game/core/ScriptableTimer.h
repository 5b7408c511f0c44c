// A wall-clock timer asset with an optional repeat. Its only state is the stored start time
// (key + "_timerStart", global); every reading is computed from the clock. A clock moved back
// reads as a negative elapsed time and is left so.
#pragma once
#include <string>

#include "engine/content/Registry.h"
#include "engine/time/Clock.h"

namespace game {

class ScriptableTimer : public eng::Asset {
public:
    std::string key;
    float duration = 0.0f;
    bool repeat = false;
    float repeatDuration = 0.0f;

    std::string StartKey() const { return key + "_timerStart"; }
    // A readable start is stored; unreadable text or a value of another kind counts as absent.
    bool IsStarted() const;
    // The stored start, or now when nothing readable is stored (an unstarted timer reads as just
    // started).
    eng::DateTime StartTime() const;
    void SetStartTime(eng::DateTime start);
    double Elapsed() const;
    // The end of the current period: duration, plus whole repeat periods until it reaches the
    // elapsed time. A repeat period of 0 or less counts as no repeat.
    double Duration() const;
    double Remaining() const;
    bool IsFinished() const { return Remaining() <= 0.0; }

    void StartTimer(bool force);
    void Clear();

    // The same arithmetic for a given elapsed time.
    static double DurationAt(double duration, bool repeat, double repeatDuration, double elapsed);

    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
