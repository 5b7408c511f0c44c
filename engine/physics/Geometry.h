// Exact geometric tests behind the physics world: closest points, overlaps, penetration and ray
// casts for boxes and round shapes (spheres and capsules, as a core segment with a radius).
// Pure functions over WorldShape; no engine state.
#pragma once
#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Shapes.h"

namespace eng::geom {

// Closest points of segments p1..q1 and p2..q2; returns the squared distance.
float ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                            const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2);
glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
// Segment a..b against the box [-half, half] (both in the box's frame): the squared distance, the
// segment parameter of the closest point and the closest point of the box.
float SegmentBoxDistanceSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& half, float& t,
                           glm::vec3& boxPoint);

bool Overlap(const WorldShape& a, const WorldShape& b);

// How far a round body (core p0..p1, radius r) sinks into `other`, and the direction that takes it
// out (pointing away from `other`).
struct Penetration {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float depth = 0.0f;
};
std::optional<Penetration> RoundPenetration(const glm::vec3& p0, const glm::vec3& p1, float r,
                                            const WorldShape& other);

// Ray against one shape; `dir` is unit length. A ray that starts inside the shape does not hit it.
struct RayResult {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};
std::optional<RayResult> RaycastShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir,
                                      float maxDistance);
bool RayHitsAabb(const Aabb& box, const glm::vec3& origin, const glm::vec3& dir, float maxDistance);

// An object's placement in the world: the exact linear part (to place points), orthonormal axes and
// the size of the scale along each axis (to size shapes).
struct Frame {
    glm::vec3 origin{0.0f};
    glm::mat3 linear{1.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 scale{1.0f};

    glm::vec3 Point(const glm::vec3& local) const { return origin + linear * local; }
};
Frame DecomposeFrame(const glm::mat4& world);
// The same for a root object's position, rotation and scale, without building a matrix.
Frame FrameFromParts(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

// Inline: the step calls these for every collider it places and every box it files.
inline bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const Aabb& b) {
    return IsFinite(b.min) && IsFinite(b.max);
}
inline Aabb RoundBounds(const glm::vec3& p0, const glm::vec3& p1, float r) {
    return {glm::min(p0, p1) - glm::vec3(r), glm::max(p0, p1) + glm::vec3(r)};
}
inline Aabb BoxBounds(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& half) {
    glm::mat3 a;
    for (int i = 0; i < 3; ++i)
        a[i] = glm::abs(axes[i]);
    const glm::vec3 e = a * half;
    return {center - e, center + e};
}
bool SameShape(const WorldShape& a, const WorldShape& b);

} // namespace eng::geom
