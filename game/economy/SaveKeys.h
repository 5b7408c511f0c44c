// The keys of the economy: the wallet, the first-entry top-up, tips and cash insurance.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kEconomySaveKeys[] = {
    {"Currency_{*}", SaveKind::Int},
    {"{W}CashCheck", SaveKind::Bool},
    {"TipEvent", SaveKind::Bool},
    {"CanSpawnFor_{*}", SaveKind::Bool},
};

} // namespace game
