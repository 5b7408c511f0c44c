// The playing-time tracker: counts seconds of play, reports every full minute, and keeps both
// across launches ("PlayTime_Sec_", "PlayTime_Min_"). It lives on the run-wide hub object and
// joins the save broadcast again after every world change, so play time keeps being saved.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class TimerEvent : public eng::Component {
public:
    static constexpr const char* SecondsKey = "PlayTime_Sec_";
    static constexpr const char* MinutesKey = "PlayTime_Min_";

    float Seconds = 0.0f;
    int32_t Minutes = 0;

    void OnStart() override;
    void OnUpdate() override;
    void Save();

private:
    void JoinSave();
};

} // namespace game
