// Content names and wired operations of the world gates.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterWorlds(eng::Engine& engine);
}
