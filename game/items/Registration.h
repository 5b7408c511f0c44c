// Registers the items subsystem's components and operations with the engine's registries.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterItems(eng::Engine& engine);
}
