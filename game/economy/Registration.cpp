/*
 * Registers the item catalogue, the currency manager and the currency tab as types with the
 * content registry.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/CurrencyTab.h"
#include "game/economy/ItemTypeData.h"

namespace game {

void RegisterEconomy(eng::Registry& r) {
    r.Register<ItemTypeData>();
    r.Register<CurrencyManager>();
    r.Register<CurrencyTab>();
}

} // namespace game
