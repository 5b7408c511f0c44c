// The keys of the tanks: how many fish each tank of a world holds, and whether the next bonus
// offered by the new-fish panel is free.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kAquariumSaveKeys[] = {
    {"{W}Aquarium_{*}", SaveKind::Int}, {"ShowCaseAD", SaveKind::Bool}, // the next level-up bonus is free
};

} // namespace game
