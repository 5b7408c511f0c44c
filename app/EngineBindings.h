// What the program binds into the game for a real run: pools make instances of content templates.
// The game reaches the engine's services (remote configuration, analytics, haptics, addresses,
// scenes) directly.
#pragma once

namespace eng {
class Engine;
}

namespace app {

void BindScenes(eng::Engine& engine);

} // namespace app
