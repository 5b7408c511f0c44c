/*
 * Turns a capsule's local values into a world segment p0 to p1 with a radius around it, recomputed
 * in full whenever the collider moves.
 */
#include "engine/physics/CapsuleCollider.h"

#include <array>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/physics/Geometry.h"

namespace eng {

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v.Value("Center", center);
    v.Value("Radius", radius);
    v.Value("Height", height);
    static constexpr std::array<std::string_view, 3> kAxes{"X", "Y", "Z"};
    v.Enum("Direction", direction, kAxes);
}

WorldShape CapsuleCollider::ComputeShape(const geom::Frame& f) const {
    int axis = static_cast<int>(direction);
    // An axis value outside the enum falls back to Y, keeping the indexing below in range.
    if (axis < 0 || axis > 2) axis = 1;
    const float along = f.scale[axis];
    const float across = std::max(f.scale[(axis + 1) % 3], f.scale[(axis + 2) % 3]);
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.center = f.Point(center);
    s.axes = f.axes;
    s.radius = std::fabs(radius) * across;
    // A capsule shorter than its two caps is a sphere.
    const float half = std::max(0.0f, std::fabs(height) * along * 0.5f - s.radius);
    // At scale 1, radius 0.5 and height 2 leave half = 0.5; the caps add 0.5 at each end,
    // restoring the total of 2.
    s.p0 = s.center - f.axes[axis] * half;
    s.p1 = s.center + f.axes[axis] * half;
    s.bounds = geom::RoundBounds(s.p0, s.p1, s.radius);
    return s;
}

} // namespace eng
