// Colliders: the shapes the physics world tests for triggers, contacts and rays. A collider takes
// its layer and tag from its object and follows the object's transform, scale included, at every
// physics step. Who is told about contacts, and when, is written down in docs/physics.md.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Shapes.h"

namespace eng {

class Rigidbody;
class PhysicsWorld;
struct PhysicsWorldState;
struct ColliderSync;

class Collider : public Component {
public:
    ShapeKind Kind() const { return kind_; }
    int Layer() const { return Object().Layer(); }
    const std::string& Tag() const { return Object().Tag(); }
    bool CompareTag(std::string_view tag) const { return Object().CompareTag(tag); }
    // The nearest enabled body on this object or up its parents: it moves the collider and hears
    // its contacts too.
    Rigidbody* AttachedRigidbody() const;
    // The world's id of this collider: fixed for its life, ordering contacts and delivery.
    uint32_t Id() const { return id_; }

    // World-space shape and bounds as the world last saw them (the last physics step, or when
    // the collider was switched on).
    const WorldShape& Shape() const { return shape_; }
    const Aabb& Bounds() const { return shape_.bounds; }
    // The shape at the object's current transform.
    WorldShape CurrentShape() const;
    // A box holding the collider at its current transform (round shapes give their bounding box).
    OrientedBox WorldBox() const;
    // Appends the WorldBox as 12 triangles; each winds so that cross(b - a, c - a) points outwards.
    void AppendTriangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const;

    // A ray against this collider alone, at its current transform. Nothing when the collider is
    // switched off or the ray starts inside it.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    // The collider's own values its shape is made from, so a step can see that code changed them
    // without recomputing the shape.
    struct ShapeInputs {
        float v[6] = {};
        bool operator==(const ShapeInputs&) const = default;
    };

    explicit Collider(ShapeKind kind) : kind_(kind) {}
    // The world shape for an object placed by `frame`.
    virtual WorldShape ComputeShape(const geom::Frame& frame) const = 0;
    // `shape` was made for a frame that differs from `frame` in its origin alone: brings it there,
    // giving exactly what ComputeShape would.
    virtual void MoveShape(const geom::Frame& frame, WorldShape& shape) const { shape = ComputeShape(frame); }
    virtual ShapeInputs Inputs() const = 0;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldState;
    friend struct ColliderSync;
    ShapeKind kind_;
    uint32_t id_ = 0;
    int32_t slot_ = -1; // index among the world's registered colliders; -1 when not taking part
    WorldShape shape_;
    Rigidbody* body_ = nullptr; // attachment as of the last step; the world clears it with the body

public:
    // Declared last, so they share a cache line with the derived class's shape values, which a
    // step reads for every collider.
    bool isTrigger = false; // reports overlaps and never blocks a body
    bool walkable = false;  // the navigation mesh is built from walkable colliders
};

} // namespace eng
