#include "engine/render/Frustum.h"

#include <glm/gtc/matrix_access.hpp>

namespace eng {

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
    // Each clip-space bound -w <= x, y, z <= w is a plane in world space (Gribb and Hartmann).
    const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 n(raw[i]);
        const float len = glm::length(n);
        f.planes[i] = len > 0 ? Plane{n / len, raw[i].w / len} : Plane{};
    }
    return f;
}

bool Frustum::Contains(const glm::vec3& point) const {
    for (const Plane& p : planes)
        if (p.SignedDistance(point) < 0) return false;
    return true;
}

bool Frustum::IntersectsBox(const glm::vec3& centre, const glm::vec3& halfExtents, int count) const {
    for (int i = 0; i < count && i < 6; ++i) {
        const Plane& p = planes[i];
        // The box corner furthest along the normal; if even that is outside, all of the box is.
        const glm::vec3 corner = centre + glm::sign(p.normal) * halfExtents;
        if (p.SignedDistance(corner) < 0) return false;
    }
    return true;
}

} // namespace eng
