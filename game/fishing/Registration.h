// Registers the fishing subsystem's components and operations with the engine's registries.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterFishing(eng::Engine& engine);
}
