// Content names and wired operations of the upgrade displays.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterUpgrades(eng::Engine& engine);
}
