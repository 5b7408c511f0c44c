/*
 * Fetches the registry from the engine's state and passes that same one to the subsystem functions
 * in turn, core first; no type is registered here directly.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"

namespace game {

void RegisterGame(eng::Engine& engine) {
    auto& r = engine.State<eng::Registry>();
    RegisterCore(r);
    RegisterEconomy(r);
    RegisterUi(r);
    RegisterAnalytics(r);
    RegisterAudio(r);
    RegisterItems(r);
    RegisterFishing(r);
    RegisterAquarium(r);
    RegisterPlayer(r);
    RegisterCash(r);
    RegisterUpgrades(r);
    RegisterWorlds(r);
    RegisterCustomers(r);
}

} // namespace game
