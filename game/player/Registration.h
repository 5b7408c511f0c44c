// Makes the player's components and their scene-wired operations known to content.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterPlayer(eng::Engine& engine);
}
