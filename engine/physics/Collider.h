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
    // What the world last derived the shape and the attachment from; a step recomputes only what
    // changed (see PhysicsWorldState::Sync).
    struct SyncState {
        geom::Frame frame;           // the placement the shape was made for
        glm::vec3 parentMatrix[4]{}; // the parent's world matrix then (its columns, bottom row left out)
        // What the world transform is made of: the object's local values, and the parent (and its
        // transform version).
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localScale{1.0f};
        Handle parent;
        uint64_t parentVersion = 0;
        // Read for every collider at every step, statics included: kept last, beside the collider's
        // own flags and the shape values of the derived class.
        uint64_t bodies = 0;
        uint64_t objectVersion = 0; // the object's transform version when last read (statics only)
        ShapeInputs inputs;
        // The step's classification of the collider, as last seen.
        int layer = 0;
        bool valid = false; // false: nothing derived yet
        bool trigger = false;
        bool kinematic = false;
        bool isStatic = false;
    };

    ShapeKind kind_;
    uint32_t id_ = 0;
    int32_t slot_ = -1; // index among the world's registered colliders; -1 when not taking part
    WorldShape shape_;
    Rigidbody* body_ = nullptr; // attachment as of the last step; the world clears it with the body
    SyncState sync_;

public:
    // Declared last, so they share cache lines with the end of the sync state and the derived
    // class's shape values, which a step reads for every collider.
    bool isTrigger = false; // reports overlaps and never blocks a body
    bool walkable = false;  // the navigation mesh is built from walkable colliders
};

} // namespace eng
