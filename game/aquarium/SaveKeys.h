// The keys of the tanks: how many fish each tank of a world holds.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kAquariumSaveKeys[] = {
    {"{W}Aquarium_{*}", SaveKind::Int},
};

} // namespace game
