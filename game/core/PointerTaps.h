// Taps on 3D objects from the primary pointer: a press and a release over the same collider, seen
// from the main camera and not over the UI, reach the object's components as a pointer tap.
#pragma once

namespace eng {
class Engine;
}

namespace game {

// Installs the per-frame link from the engine's input to ColliderTaps (once per engine).
void UsePointerTaps(eng::Engine& engine);

} // namespace game
