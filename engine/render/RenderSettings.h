// Scene-wide look, class-wide per engine (engine.State<RenderSettings>()): ambient light, the
// distance up to which shadows are drawn, and distance fog towards the sky colour.
#pragma once
#include <glm/glm.hpp>

namespace eng {

struct RenderSettings {
    glm::vec3 ambientSky{0.36f, 0.40f, 0.48f};    // light from above
    glm::vec3 ambientGround{0.24f, 0.22f, 0.20f}; // light bounced from below
    float shadowDistance = 60.0f;
    float fogStart = 80.0f;
    float fogEnd = 260.0f;
};

} // namespace eng
