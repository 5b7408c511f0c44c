// The keys of the player: what the pack holds in each world and the fishing level.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kPlayerSaveKeys[] = {
    {"{W}Player_Storage_{*}", SaveKind::Int},
    {"player_Level_", SaveKind::Int},
};

} // namespace game
