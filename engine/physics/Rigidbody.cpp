/*
 * Keeps the body registered with the engine's physics world while it is enabled, and flags a
 * teleport beside the position it sets.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void Rigidbody::Teleport(const glm::vec3& worldPosition) {
    Object().SetPosition(worldPosition);
    teleport_ = true;
}

void Rigidbody::Fields(FieldVisitor& v) {
    v.Value("IsKinematic", isKinematic);
    v.Value("UseGravity", useGravity);
    v.Value("Drag", drag);
}

void Rigidbody::OnEnable() {
    GetEngine().State<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
    // Without a world there is no registration to undo.
    if (auto* w = GetEngine().FindState<PhysicsWorld>()) w->Remove(*this);
}

} // namespace eng
