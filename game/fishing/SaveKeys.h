// The keys of fishing: the tutorial's catch count and the time spent swimming.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kFishingSaveKeys[] = {
    {"Catch_{*}", SaveKind::Int},
    {"SwimTime_Sec", SaveKind::Float},
    {"SWimTime_Min", SaveKind::Int},
};

} // namespace game
