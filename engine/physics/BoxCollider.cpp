#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/Geometry.h"

namespace eng {

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v.Value("Center", center);
    v.Value("Size", size);
}

WorldShape BoxCollider::ComputeShape(const glm::mat4& world) const {
    const geom::Frame f = geom::DecomposeFrame(world);
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = glm::vec3(world * glm::vec4(center, 1.0f));
    s.axes = f.axes;
    s.halfExtents = glm::abs(size) * 0.5f * f.scale;
    s.p0 = s.p1 = s.center;
    s.bounds = geom::BoxBounds(s.center, s.axes, s.halfExtents);
    return s;
}

} // namespace eng
