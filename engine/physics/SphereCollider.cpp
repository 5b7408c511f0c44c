/*
 * Turns the sphere's local centre and radius into a world shape, in full or by position only.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/physics/Geometry.h"

namespace eng {

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v.Value("Center", center);
    v.Value("Radius", radius);
}

WorldShape SphereCollider::ComputeShape(const geom::Frame& f) const {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = f.Point(center);
    s.axes = f.axes;
    s.p0 = s.p1 = s.center;
    // One radius must serve all axes, so 0.5 under scale (1, 2, 5) becomes 2.5.
    s.radius = std::fabs(radius) * std::max({f.scale.x, f.scale.y, f.scale.z});
    s.bounds = geom::RoundBounds(s.p0, s.p1, s.radius);
    return s;
}

// Keeps radius and axes from ComputeShape, so it suits translation only.
void SphereCollider::MoveShape(const geom::Frame& f, WorldShape& s) const {
    s.center = f.Point(center);
    s.p0 = s.p1 = s.center;
    s.bounds = geom::RoundBounds(s.p0, s.p1, s.radius);
}

} // namespace eng
