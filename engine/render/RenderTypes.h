// Registers the render components under their content names: "Camera", "MeshRenderer",
// "ParticleEffect", "LineRenderer", "TrailRenderer", "TextLabel3D", "SpriteRenderer", "Outline",
// "Light".
#pragma once

namespace eng {

class Registry;

void RegisterRenderComponents(Registry& registry);

} // namespace eng
