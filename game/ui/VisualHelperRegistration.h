// Makes the small visual helper components known to content under their names, with the
// operations scenes call on them by name.
#pragma once

namespace eng {
class Engine;
}

namespace game {

void RegisterVisualHelpers(eng::Engine& engine);

} // namespace game
