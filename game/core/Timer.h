// A countdown shown on a label and kept across launches: the start time is stored under the world
// key + "Timer_" + the timer's name, so a timer started before the game was closed resumes with
// the time that passed taken off. Each tick (every TimerSpeed seconds) removes one second.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class Timer : public eng::Component {
public:
    static void Bind(eng::TypeBinder<Timer>& b);
    eng::Ref<eng::Text> Time_txt; // label showing the remaining time
    float TimerSpeed = 1.0f;
    std::function<void()> OnFinish;
    std::string TimerKey;
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;

    void StartTimer(int32_t hour, int32_t minute, int32_t second, std::string timerKey,
                    std::function<void()> FinishCallBack);
    // Forgets the stored start, so the next start counts from the full time.
    void ClearData();
    // Stores the earliest date-time as the start and finishes at once, so a later start with the
    // key in place finds the time over.
    void ADWatch();

    std::string SaveKeyName() const;
    // "4:00:00": hours, then minutes and seconds with two digits.
    std::string Label() const;
    static std::string FormatLabel(int64_t hours, int64_t minutes, int64_t seconds);

    void Fields(eng::FieldVisitor& v) override;

private:
    void Tick();
    void Finish();
    void Show();
};

} // namespace game
