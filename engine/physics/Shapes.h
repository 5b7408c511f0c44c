// Value types of the physics layer: world-space bounds and shapes, rays and ray hits, layer masks.
// Depends on glm only; the shapes are filled by colliders and read by the world and by tools.
#pragma once
#include "engine/math/Ray.h"
#include <cstdint>

#include <glm/glm.hpp>

namespace eng {

class Collider;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// The mask bit of a layer; layers outside 0..31 belong to no mask.
constexpr uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

// A box with its own axes (unit, orthogonal) and half extents along them.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f}; // columns: the box's x, y and z axes in the world
    glm::vec3 halfExtents{0.0f};
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A collider's shape in world space. Spheres and capsules are "round": every point within
// `radius` of the core segment p0..p1 (a sphere has p0 == p1).
struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};         // the collider's orientation in the world
    glm::vec3 halfExtents{0.0f};  // boxes
    glm::vec3 p0{0.0f}, p1{0.0f}; // round shapes: the core segment
    float radius = 0.0f;          // round shapes
    Aabb bounds;

    bool IsRound() const { return kind != ShapeKind::Box; }
    OrientedBox Box() const { return {center, axes, halfExtents}; }
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

} // namespace eng
