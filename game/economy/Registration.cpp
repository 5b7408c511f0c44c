#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/economy/ItemTypeData.h"

namespace game {

void RegisterEconomy(eng::Registry& r) {
    r.Register<ItemTypeData>();
}

} // namespace game
