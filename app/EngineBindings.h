// Binds the game's views of remote configuration, analytics and device services to the engine's
// services, for a real run (tests keep the game's in-memory recorders).
#pragma once

namespace eng {
class Engine;
}

namespace app {

void BindEngineServices(eng::Engine& engine);
// The lifecycle hub loads scenes through the engine's scene manager; pools make instances of
// content templates.
void BindScenes(eng::Engine& engine);

} // namespace app
