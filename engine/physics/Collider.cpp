/*
 * Connects a collider to its object, its body and the physics world. Shape queries derive the
 * shape from the object's current transform through the derived class's ComputeShape, not from the
 * shape_ stored at the last step. The enable, disable and destroy callbacks keep the world's
 * registration in step with the component.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

// A disabled body does not end the search, which goes on through the remaining components and then
// the parents.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const GameObject* o = &Object(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->IsActiveAndEnabled())
                return body;
    return nullptr;
}

WorldShape Collider::CurrentShape() const {
    const GameObject& o = Object();
    // Most colliders sit on root objects: their placement needs no matrix chain.
    if (!o.Parent())
        return ComputeShape(geom::FrameFromParts(o.LocalPosition(), o.LocalRotation(), o.LocalScale()));
    return ComputeShape(geom::DecomposeFrame(o.LocalToWorld()));
}

OrientedBox Collider::WorldBox() const {
    const WorldShape s = CurrentShape();
    switch (s.kind) {
    case ShapeKind::Box:
        return s.Box();
    case ShapeKind::Sphere:
        return {s.center, s.axes, glm::vec3(s.radius)};
    case ShapeKind::Capsule: {
        // The cast relies on the kind: CapsuleCollider is the class that passes ShapeKind::Capsule
        // to the constructor.
        const int axis = static_cast<int>(static_cast<const CapsuleCollider*>(this)->direction);
        glm::vec3 half(s.radius);
        // The radius covers the caps and half the segment is added along the axis: radius 0.5 and
        // segment length 1 give 1.
        half[axis] += glm::length(s.p1 - s.p0) * 0.5f;
        return {s.center, s.axes, half};
    }
    }
    return {};
}

void Collider::AppendTriangles(std::vector<glm::vec3>& vertices, std::vector<int32_t>& indices) const {
    const OrientedBox b = WorldBox();
    // Indices are offset by the vertices already present, so several colliders can append to one
    // mesh.
    const auto base = static_cast<int32_t>(vertices.size());
    // Corner i has the sign of bit 0 on x, bit 1 on y, bit 2 on z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 s((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        vertices.push_back(b.center + b.axes * (s * b.halfExtents));
    }
    // Each row lists a face's corners in order around it, and the loop splits it into two
    // triangles from the first corner. The first row, 1, 3, 7, 5, has bit 0 set throughout and is
    // the +x face.
    static constexpr int32_t kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                             {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : kFaces)
        for (const int32_t i : {f[0], f[1], f[2], f[0], f[2], f[3]})
            indices.push_back(base + i);
}

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    // Written as a negated comparison so that a NaN distance is rejected too.
    if (!IsActiveAndEnabled() || !(maxDistance >= 0.0f)) return std::nullopt;
    const float len = glm::length(ray.direction);
    if (!(len > 0.0f) || !std::isfinite(len) || !geom::IsFinite(ray.origin)) return std::nullopt;
    // With a unit direction, maxDistance and the hit distance are world lengths however long
    // ray.direction is.
    const glm::vec3 dir = ray.direction / len;
    const auto hit = geom::RaycastShape(CurrentShape(), ray.origin, dir, maxDistance);
    if (!hit) return std::nullopt;
    return RaycastHit{ray.origin + dir * hit->distance, hit->normal, hit->distance,
                      const_cast<Collider*>(this)};
}

void Collider::Fields(FieldVisitor& v) {
    v.Value("IsTrigger", isTrigger);
    v.Value("Walkable", walkable);
}

void Collider::OnEnable() {
    GetEngine().State<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    // FindState may return null, in which case there is no world to leave.
    if (auto* w = GetEngine().FindState<PhysicsWorld>()) w->Remove(*this);
}

void Collider::OnDestroy() {
    if (auto* w = GetEngine().FindState<PhysicsWorld>()) w->Forget(*this);
}

} // namespace eng
