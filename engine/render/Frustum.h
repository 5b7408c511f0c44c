// Planes of a camera's view volume, normals pointing inwards: a point p is inside a plane when
// dot(normal, p) + distance >= 0.
#pragma once
#include <array>

#include <glm/glm.hpp>

namespace eng {

struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    float SignedDistance(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
};

// Order: left, right, bottom, top, near, far.
struct Frustum {
    enum Side { Left, Right, Bottom, Top, Near, Far };
    std::array<Plane, 6> planes{};

    // From a view-projection matrix in OpenGL clip conventions (depth -1..1).
    static Frustum FromViewProjection(const glm::mat4& viewProjection);

    bool Contains(const glm::vec3& point) const;
    // False only when the box (centre, half extents) lies wholly outside one of the first `count`
    // planes; a cheap and conservative visibility test.
    bool IntersectsBox(const glm::vec3& centre, const glm::vec3& halfExtents, int count = 6) const;
};

} // namespace eng
