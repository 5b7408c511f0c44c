// A sphere collider: `center` in local space; the radius grows with the largest axis scale of the
// object, so a uniform scale of 5 makes a sphere five times as wide.
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ShapeKind::Sphere) {}

    glm::vec3 center{0.0f};
    float radius = 0.5f;

    void Fields(FieldVisitor& v) override;

protected:
    WorldShape ComputeShape(const geom::Frame& frame) const override;
    void MoveShape(const geom::Frame& frame, WorldShape& shape) const override;
    ShapeInputs Inputs() const override { return {{center.x, center.y, center.z, radius, 0.0f, 0.0f}}; }
};

} // namespace eng
