// The keys of the customers: the buyers saved at the cashier and on their way, and the special
// customer's first-timer and camera-focus flags.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kCustomersSaveKeys[] = {
    {"{W}_Customers_Buyer", SaveKind::Text},
    {"SpecialCustomer_Timer", SaveKind::Bool},
    {"SpecialCustomer_Focus", SaveKind::Bool},
};

} // namespace game
