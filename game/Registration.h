// Makes the game's component types, data asset types and scene-callable operations known to the
// engine's registries under the names content uses.
#pragma once

namespace eng {
class Engine;
}

namespace game {

void RegisterGame(eng::Engine& engine);

} // namespace game
