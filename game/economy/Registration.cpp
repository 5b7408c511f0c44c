#include "game/economy/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/CurrencyTab.h"

namespace game {

void RegisterEconomy(eng::Engine& engine) {
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<CurrencyManager>("CurrencyManager");
    r.Register<CurrencyTab>("CurrencyTab");
}

} // namespace game
