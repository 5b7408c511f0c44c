// Content names and wired operations of the UI hub, its screens, the flying icons and the camera.
#pragma once

namespace eng {
class Engine;
}

namespace game {
void RegisterUi(eng::Engine& engine);
}
