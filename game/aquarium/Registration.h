// Registers the aquarium subsystem's components with the engine's registries.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterAquarium(eng::Engine& engine);
}
