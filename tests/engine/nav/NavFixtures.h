// Small navigation fixtures shared by the nav tests: a 20 x 20 ground with a wall across its
// middle, and a separate island to the east.
#pragma once
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavTypes.h"

namespace navtest {

// Ground: x, z in [0, 20], top at y = 0.
inline eng::NavSource Ground() {
    return eng::NavSource::Box({10, -0.1f, 10}, {10, 0.1f, 10});
}
// Wall: x in [8, 12], z in [4, 16], 3 high (taller than an agent, so a hollow wall would show). Going from
// west to east means walking round it.
inline constexpr float kWallMinX = 8, kWallMaxX = 12, kWallMinZ = 4, kWallMaxZ = 16;
inline eng::NavSource Wall() {
    return eng::NavSource::Obstacle({10, 1.5f, 10}, {2, 1.5f, 6});
}
// Island: x in [26, 30], z in [8, 12], not connected to the ground.
inline eng::NavSource Island() {
    return eng::NavSource::Box({28, -0.1f, 10}, {2, 0.1f, 2});
}

inline std::vector<eng::NavSource> GroundWithWall() {
    return {Ground(), Wall()};
}

inline const glm::vec3 kWest{3, 0, 10};
inline const glm::vec3 kEast{17, 0, 10};

// Whether the segment a-b (in the ground plane) passes through the wall's footprint.
inline bool CrossesWall(const glm::vec3& a, const glm::vec3& b) {
    float t0 = 0, t1 = 1;
    const float p[2] = {a.x, a.z}, d[2] = {b.x - a.x, b.z - a.z};
    const float lo[2] = {kWallMinX, kWallMinZ}, hi[2] = {kWallMaxX, kWallMaxZ};
    for (int i = 0; i < 2; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (p[i] <= lo[i] || p[i] >= hi[i]) return false;
            continue;
        }
        float u0 = (lo[i] - p[i]) / d[i], u1 = (hi[i] - p[i]) / d[i];
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        if (t0 >= t1) return false;
    }
    return true;
}

inline float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace navtest
