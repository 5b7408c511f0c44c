#include "game/Registration.h"

#include "engine/content/Registry.h"

namespace game {

void RegisterCustomers(eng::Registry& r) {
    (void)r;
}

} // namespace game
