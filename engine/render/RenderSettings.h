// Scene-wide look, class-wide per engine (engine.State<RenderSettings>()): ambient light, the
// distance up to which shadows are drawn, and distance fog towards the sky colour.
#pragma once
#include <glm/glm.hpp>

namespace eng {

struct RenderSettings {
    glm::vec3 ambientSky{0.52f, 0.56f, 0.64f};    // light from above
    glm::vec3 ambientGround{0.32f, 0.30f, 0.28f}; // light bounced from below
    float shadowDistance = 60.0f;
    float fogStart = 80.0f;
    float fogEnd = 260.0f;
};

} // namespace eng
