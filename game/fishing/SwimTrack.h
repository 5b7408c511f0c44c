// Counts the player's time in the water, in whole seconds carried into minutes, and reports each
// swim's running total. Kept across worlds and runs.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

enum class FootingState : int32_t;

class SwimTrack : public eng::Component {
public:
    static constexpr const char* SecondsKey = "SwimTime_Sec";
    static constexpr const char* MinutesKey = "SWimTime_Min";

    float Seconds = 0.0f;
    int32_t Minutes = 0;

    void PassTime(int32_t seconds);
    void OnStart() override;

private:
    void OnStateChange(FootingState state);
    void Save();
    int32_t previous_ = -1;
    double startTime_ = 0.0;
};

} // namespace game
