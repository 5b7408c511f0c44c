// Content names of the wallet's components.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterEconomy(eng::Engine& engine);
}
