// The keys of cash: what is left to pay on each pay-to-unlock spot, the cash pile left on the ground, and the
// one-time price migration.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kCashSaveKeys[] = {
    {"{*}CashArea", SaveKind::Int},
    {"{W}SavedCash", SaveKind::Int},
    {"{W}SaveTransfer", SaveKind::Bool},
};

} // namespace game
