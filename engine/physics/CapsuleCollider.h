// A capsule collider: `center`, `radius`, total `height` (caps included) along the local `direction`
// axis. The height scales with that axis; the radius with the larger of the other two.
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() : Collider(ShapeKind::Capsule) {}

    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::Y;

    void Fields(FieldVisitor& v) override;

protected:
    WorldShape ComputeShape(const geom::Frame& frame) const override;
    ShapeInputs Inputs() const override {
        return {{center.x, center.y, center.z, radius, height, static_cast<float>(direction)}};
    }
};

} // namespace eng
