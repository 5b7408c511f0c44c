// A figure body: moves its object each physics step under gravity and its velocity, as its round
// shape (the capsule or sphere collider attached to it), blocked by solid colliders, standing on
// walkable ones and sliding along walls. A kinematic body is moved by code only and just carries
// its colliders. Bodies never turn and never push each other. Rules: docs/physics.md.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class PhysicsWorld;
struct PhysicsWorldState;

class Rigidbody : public Component {
public:
    glm::vec3 velocity{0.0f};
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f; // velocity falls by 1 / (1 + drag × step) each step

    // An instant change of velocity (mass plays no part).
    void AddVelocityChange(const glm::vec3& change) { velocity += change; }
    // Puts the object at `worldPosition` without sweeping the way there; the body is then pushed
    // out of whatever it overlaps at the next step.
    void Teleport(const glm::vec3& worldPosition);
    // The body stood on a walkable surface during the last physics step.
    bool IsGrounded() const { return grounded_; }
    uint32_t Id() const { return id_; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldState;
    uint32_t id_ = 0;
    int32_t slot_ = -1;
    glm::vec3 lastPosition_{0.0f}; // where the last step left the object
    bool hasLastPosition_ = false;
    bool teleport_ = false;
    bool grounded_ = false;
};

} // namespace eng
