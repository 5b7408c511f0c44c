/*
 * Turns a box collider's local center and size into the oriented world box with bounds that
 * Collider hands to the physics code.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/Geometry.h"

namespace eng {

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v.Value("Center", center);
    v.Value("Size", size);
}

WorldShape BoxCollider::ComputeShape(const geom::Frame& f) const {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = f.Point(center);
    s.axes = f.axes;
    // The absolute value lets a negative size act as a positive one: size -2 at scale 3 gives half
    // extent 3.
    s.halfExtents = glm::abs(size) * 0.5f * f.scale;
    s.p0 = s.p1 = s.center;
    s.bounds = geom::BoxBounds(s.center, s.axes, s.halfExtents);
    return s;
}

// Axes and half extents stay valid, since only the frame's origin differs.
void BoxCollider::MoveShape(const geom::Frame& f, WorldShape& s) const {
    s.center = f.Point(center);
    s.p0 = s.p1 = s.center;
    s.bounds = geom::BoxBounds(s.center, s.axes, s.halfExtents);
}

} // namespace eng
