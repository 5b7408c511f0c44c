// Makes the trigger, forwarding and animation helpers of the game core known to content: component
// types by name and the state behaviour "EventCall".
#pragma once

namespace eng {
class Engine;
}

namespace game {

void RegisterSceneHelpers(eng::Engine& engine);

} // namespace game
