// The keys of the game core: the lifecycle hub, timers and the playing-time tracker.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kCoreSaveKeys[] = {
    {"Level_", SaveKind::Int},
    {"QuitTime_", SaveKind::DateTime},
    {"{W}Timer_{*}", SaveKind::DateTime},
    {"{*}_timerStart", SaveKind::DateTime},
    {"PlayTime_Sec_", SaveKind::Float},
    {"PlayTime_Min_", SaveKind::Int},
};

} // namespace game
