// A box collider: `center` and `size` in the object's local space, so it turns and scales with
// the object (an oriented box in the world).
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ShapeKind::Box) {}

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    void Fields(FieldVisitor& v) override;

protected:
    WorldShape ComputeShape(const geom::Frame& frame) const override;
    void MoveShape(const geom::Frame& frame, WorldShape& shape) const override;
    ShapeInputs Inputs() const override { return {{center.x, center.y, center.z, size.x, size.y, size.z}}; }
};

} // namespace eng
