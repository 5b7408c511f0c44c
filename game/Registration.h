// Makes every type of the game known to the engine's registry under its content name. Each
// subsystem folder registers its own types in its Registration.cpp; a new folder adds its
// function here and one call in RegisterGame.
#pragma once

namespace eng {
class Engine;
class Registry;
} // namespace eng

namespace game {

void RegisterGame(eng::Engine& engine);

void RegisterCore(eng::Registry& r);
void RegisterEconomy(eng::Registry& r);
void RegisterUi(eng::Registry& r);
void RegisterAnalytics(eng::Registry& r);
void RegisterAudio(eng::Registry& r);
void RegisterItems(eng::Registry& r);
void RegisterFishing(eng::Registry& r);
void RegisterAquarium(eng::Registry& r);
void RegisterPlayer(eng::Registry& r);
void RegisterCash(eng::Registry& r);
void RegisterUpgrades(eng::Registry& r);
void RegisterWorlds(eng::Registry& r);
void RegisterCustomers(eng::Registry& r);

} // namespace game
