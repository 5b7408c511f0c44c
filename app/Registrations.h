// Everything a run of the game needs registered and running in an engine, in one place: the
// engine modules (created before the first frame, so none is made from inside a phase), every
// component and asset type under its content name, and the operations scenes may call.
#pragma once

namespace eng {
class Engine;
}

namespace app {

void RegisterAll(eng::Engine& engine);

} // namespace app
