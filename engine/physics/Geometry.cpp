/*
 * Answers shape and ray questions for oriented boxes and round shapes, and turns object transforms
 * into the frames that shapes are sized from. Overlap, RoundPenetration and RaycastShape each
 * branch on IsRound. Two round shapes reduce to the distance between their core segments against
 * the sum of the radii, while a round shape against a box has its core moved into the box's frame,
 * where the box is axis-aligned. Two boxes go through a separating axis test. The box code relies
 * on orthonormal axes, which DecomposeFrame and FrameFromParts set out to supply, and results go
 * back to world space through the same axes.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace eng::geom {

namespace {
// Compared mostly with squared lengths, where it stands for a length of 1e-6, but also directly
// with ray direction components and normal lengths.
constexpr float kTiny = 1e-12f;

// The transpose undoes the rotation only because the axes are orthonormal; with scaled axes the
// distances measured in the box's frame would no longer be world distances.
glm::vec3 ToLocal(const WorldShape& box, const glm::vec3& p) {
    return glm::transpose(box.axes) * (p - box.center);
}

// Clamping gives the nearest point of the box, so a point inside or on the box is its own nearest
// point and the result is 0.
float PointBoxDistanceSq(const glm::vec3& p, const glm::vec3& half) {
    const glm::vec3 c = glm::clamp(p, -half, half);
    const glm::vec3 d = p - c;
    return glm::dot(d, d);
}

// Separating axis test over 15 candidates: three face normals of each box and nine edge cross
// products. One axis with a gap proves the boxes apart, so it can return early; only when none has
// a gap do they overlap. Touching counts as overlap, since a gap needs a strict greater-than.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Entry i, j is the cosine between axis i of a and axis j of b, so column j is b's
            // axis j written in a's frame.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            // The epsilon keeps near-parallel edge axes from producing false separations.
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        // The reach of b along a's axis i. For two boxes of half extents 1, with b turned 45
        // degrees about z, this is about 0.707 + 0.707 = 1.414 on x, so centers 2.5 apart on x are
        // separated because 2.5 > 1 + 1.414.
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
    }
    // Cross products of edge directions A_i x B_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            // The cross product is not normalized: the distance and both radii carry the same
            // length factor, so the comparison still holds.
            const float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

// Solves the ray-sphere quadratic with the squared length of d taken as 1, so d must be a unit
// vector. For radius 1 at the origin and a ray from x = -3 along +x, b = -3, cc = 8 and disc = 1,
// giving a hit at 3 - 1 = 2.
std::optional<RayResult> RaySphere(const glm::vec3& c, float radius, const glm::vec3& o, const glm::vec3& d,
                                   float maxDistance) {
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - radius * radius;
    if (cc < 0.0f) return std::nullopt; // starts inside
    if (b > 0.0f) return std::nullopt;  // outside and pointing away
    const float disc = b * b - cc;
    if (disc < 0.0f) return std::nullopt;
    // Rounding can put the root just below zero for a start on the surface; the clamp keeps the
    // distance non-negative.
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxDistance) return std::nullopt;
    const glm::vec3 n = o + d * t - c;
    const float len = glm::length(n);
    return RayResult{t, len > kTiny ? n / len : -d};
}

// Takes the nearest of up to three hits: the sphere at each end and the cylinder side between
// them. Whole spheres can be tested, because a ray from outside must enter the capsule before it
// can reach the part of a sphere hidden within it.
std::optional<RayResult> RayRound(const WorldShape& s, const glm::vec3& o, const glm::vec3& d,
                                  float maxDistance) {
    const glm::vec3 axis = s.p1 - s.p0;
    const float len2 = glm::dot(axis, axis);
    if (len2 < kTiny) return RaySphere(s.p0, s.radius, o, d, maxDistance);
    const glm::vec3 closest = ClosestOnSegment(o, s.p0, s.p1);
    // This has to come before the sphere tests: a start inside the cylinder part may be outside
    // both end spheres and would otherwise report a hit from within.
    if (glm::dot(o - closest, o - closest) < s.radius * s.radius) return std::nullopt;

    std::optional<RayResult> best = RaySphere(s.p0, s.radius, o, d, maxDistance);
    if (auto h = RaySphere(s.p1, s.radius, o, d, maxDistance); h && (!best || h->distance < best->distance))
        best = h;
    // The side of the cylinder between the two caps.
    const float len = std::sqrt(len2);
    const glm::vec3 u = axis / len;
    const glm::vec3 m = o - s.p0;
    // Removing the parts along the axis turns the side into a 2D circle test. A ray parallel to
    // the axis leaves nothing of dp, and then only the ends can be hit.
    const glm::vec3 dp = d - u * glm::dot(d, u);
    const glm::vec3 mp = m - u * glm::dot(m, u);
    const float a = glm::dot(dp, dp);
    if (a > kTiny) {
        const float b = glm::dot(mp, dp);
        const float c = glm::dot(mp, mp) - s.radius * s.radius;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            if (t >= 0.0f && t <= maxDistance && (!best || t < best->distance)) {
                const glm::vec3 p = o + d * t;
                const float along = glm::dot(p - s.p0, u);
                // The quadratic describes an endless cylinder; hits beyond either end are left to
                // the spheres.
                if (along >= 0.0f && along <= len) {
                    const glm::vec3 n = p - (s.p0 + u * along);
                    const float nl = glm::length(n);
                    best = RayResult{t, nl > kTiny ? n / nl : -d};
                }
            }
        }
    }
    return best;
}

// Slab test in the box's frame: tmin is the latest entry and tmax the earliest exit over the three
// axes, and the ray misses once they cross. Distances need no conversion back, as the rotation
// keeps lengths.
std::optional<RayResult> RayBox(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir,
                                float maxDistance) {
    const glm::vec3 o = ToLocal(s, origin);
    const glm::vec3 d = glm::transpose(s.axes) * dir;
    const glm::vec3& h = s.halfExtents;
    // The comparisons are strict, so a start exactly on a face is not inside and goes on to the
    // surface case below.
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return std::nullopt;
    float tmin = 0.0f, tmax = maxDistance;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it either stays between them
        // throughout or misses; this also avoids dividing by almost zero.
        if (std::fabs(d[i]) < kTiny) {
            if (o[i] < -h[i] || o[i] > h[i]) return std::nullopt;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        float n = -1.0f;
        // A negative direction reaches the high face first. From x = 3 along -x with half extent
        // 1, t1 = 4 and t2 = 2 are swapped, entry is at 2 and the normal sign becomes +1.
        if (t1 > t2) {
            std::swap(t1, t2);
            n = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = n;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    // No entry later than 0 was found, so there is no entry face to take the normal from.
    if (axis < 0) {
        // The ray starts on the surface: the face it starts on is the one it hits.
        float bestGap = -INFINITY;
        for (int i = 0; i < 3; ++i) {
            const float gap = std::fabs(o[i]) - h[i];
            if (gap > bestGap) {
                bestGap = gap;
                axis = i;
                sign = o[i] >= 0.0f ? 1.0f : -1.0f;
            }
        }
    }
    glm::vec3 nLocal(0.0f);
    nLocal[axis] = sign;
    return RayResult{tmin, s.axes * nLocal};
}
} // namespace

// Projects p on the segment and clamps to its ends. For a = (0,0,0), b = (4,0,0) and p = (1,2,0),
// t = 4 / 16 = 0.25, giving (1,0,0). A segment without length yields a.
glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 < kTiny) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Minimizes the distance over both parameters, s on the first segment and t on the second, each
// kept in 0..1. Segments shorter than about 1e-6 are treated as points, which is how spheres and
// capsules share this one routine.
float ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                            const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // For parallel segments denom vanishes and many pairs may be equally close, so s
            // starts at 0 and t follows from it.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its range it is pinned to that end, and s must be solved again for the
            // fixed point. With segments (0,0,0)-(4,0,0) and (1,3,0)-(1,1,0), s = 0.25 and t =
            // 1.5; t becomes 1, s is again 0.25, and the squared distance is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    const glm::vec3 diff = c1 - c2;
    return glm::dot(diff, diff);
}

float SegmentBoxDistanceSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& half, float& tBest,
                           glm::vec3& boxPoint) {
    // The squared distance along the segment is convex and piecewise quadratic, with pieces that
    // change where a coordinate crosses a face plane; the minimum of each piece is found exactly.
    const glm::vec3 d = b - a;
    if (d == glm::vec3(0.0f)) {
        // A point (a sphere's core): what the search below finds for it, without the search.
        tBest = 0.0f;
        boxPoint = glm::clamp(a, -half, half);
        return PointBoxDistanceSq(a, half);
    }
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kTiny) continue;
        for (float sgn : {-1.0f, 1.0f}) {
            // Only crossings strictly within the segment split it, so ts holds at most 2 + 6 = 8
            // values and fits its array.
            const float t = (sgn * half[i] - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i) // at most eight values
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j)
            std::swap(ts[j], ts[j - 1]);
    auto eval = [&](float t) { return PointBoxDistanceSq(a + d * t, half); };
    tBest = 0.0f;
    float best = eval(0.0f);
    if (const float f1 = eval(1.0f); f1 < best) {
        best = f1;
        tBest = 1.0f;
    }
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        if (t1 <= t0) continue;
        // No coordinate crosses a face plane within a piece, so its midpoint tells which
        // coordinates are outside, and on which side, for the whole piece.
        const glm::vec3 pm = a + d * (0.5f * (t0 + t1));
        float num = 0.0f, den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float bound;
            if (pm[i] > half[i])
                bound = half[i];
            else if (pm[i] < -half[i])
                bound = -half[i];
            else
                continue;
            num += (a[i] - bound) * d[i];
            den += d[i] * d[i];
        }
        // The zero of the derivative, held within the piece. From (-3,2,0) to (3,2,0) with half
        // extents 1, the first piece ends at 1/3, has num = -12 and den = 36, and gives t = 1/3
        // with squared distance 1. With den near 0 the distance is constant along the piece, so
        // its start serves.
        const float t = den > kTiny ? std::clamp(-num / den, t0, t1) : t0;
        if (const float f = eval(t); f < best) {
            best = f;
            tBest = t;
        }
    }
    boxPoint = glm::clamp(a + d * tBest, -half, half);
    return best;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    // Cheap rejection first; it relies on the bounds enclosing the shape, or real overlaps would
    // be lost.
    if (!a.bounds.Overlaps(b.bounds)) return false;
    if (a.IsRound() && b.IsRound()) {
        glm::vec3 c1, c2;
        const float r = a.radius + b.radius;
        return ClosestSegmentSegment(a.p0, a.p1, b.p0, b.p1, c1, c2) <= r * r;
    }
    if (!a.IsRound() && !b.IsRound()) return BoxBox(a, b);
    const WorldShape& round = a.IsRound() ? a : b;
    const WorldShape& box = a.IsRound() ? b : a;
    float t;
    glm::vec3 q;
    return SegmentBoxDistanceSq(ToLocal(box, round.p0), ToLocal(box, round.p1), box.halfExtents, t, q) <=
           round.radius * round.radius;
}

std::optional<Penetration> RoundPenetration(const glm::vec3& p0, const glm::vec3& p1, float r,
                                            const WorldShape& other) {
    if (other.IsRound()) {
        glm::vec3 c1, c2;
        const float sum = r + other.radius;
        const float d2 = ClosestSegmentSegment(p0, p1, other.p0, other.p1, c1, c2);
        if (d2 > sum * sum) return std::nullopt;
        const float d = std::sqrt(d2);
        // c1 lies on the moving body's core, so the difference points away from the other shape.
        if (d > 1e-6f) return Penetration{(c1 - c2) / d, sum - d};
        return Penetration{{0.0f, 1.0f, 0.0f}, sum}; // cores meet: leave upwards
    }
    const glm::vec3 a = ToLocal(other, p0), b = ToLocal(other, p1);
    const glm::vec3& h = other.halfExtents;
    float t;
    glm::vec3 q;
    const float d2 = SegmentBoxDistanceSq(a, b, h, t, q);
    if (d2 > r * r) return std::nullopt;
    if (d2 > 1e-12f) {
        const float d = std::sqrt(d2);
        const glm::vec3 p = a + (b - a) * t;
        return Penetration{other.axes * ((p - q) / d), r - d};
    }
    // The core reaches into the box: leave through the face that needs the shortest move.
    Penetration best{{0.0f, 1.0f, 0.0f}, INFINITY};
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
        // Moving along +axis must bring the lowest point of the core, less the radius, up to the
        // face. With h = 1, a core at 0.5 and r = 0.25, plus is 0.75 and minus is 1.75, so the
        // body leaves on the plus side.
        const float plus = h[i] - lo + r, minus = hi + h[i] + r;
        if (plus < best.depth) best = {other.axes[i], plus};
        if (minus < best.depth) best = {-other.axes[i], minus};
    }
    return best;
}

std::optional<RayResult> RaycastShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir,
                                      float maxDistance) {
    return s.IsRound() ? RayRound(s, origin, dir, maxDistance) : RayBox(s, origin, dir, maxDistance);
}

// Yes-or-no slab test used to skip shapes before RaycastShape. Unlike RayBox it accepts a start
// inside the box, which is needed because a ray may start within the bounds and still hit the
// shape.
bool RayHitsAabb(const Aabb& box, const glm::vec3& o, const glm::vec3& d, float maxDistance) {
    float tmin = 0.0f, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kTiny) {
            if (o[i] < box.min[i] || o[i] > box.max[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (box.min[i] - o[i]) * inv, t2 = (box.max[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    return true;
}

// Exact comparison, with bounds left out. Sync uses it to decide whether static shapes moved, so
// even a tiny change counts as a move.
bool SameShape(const WorldShape& a, const WorldShape& b) {
    return a.kind == b.kind && a.center == b.center && a.axes == b.axes && a.halfExtents == b.halfExtents &&
           a.p0 == b.p0 && a.p1 == b.p1 && a.radius == b.radius;
}

} // namespace eng::geom

namespace eng::geom {

Frame DecomposeFrame(const glm::mat4& m) {
    Frame f;
    f.origin = glm::vec3(m[3]);
    f.linear = glm::mat3(m);
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]);
    f.scale = {glm::length(c0), glm::length(c1), glm::length(c2)};
    // Gram-Schmidt keeps the axes orthonormal even under a sheared parent chain; a zero scale on
    // an axis leaves a flat shape with a sensible axis.
    glm::vec3 x = f.scale.x > kTiny ? c0 / f.scale.x : glm::vec3(1, 0, 0);
    // Only the part of the second column at right angles to x is kept; any shear survives in
    // f.linear alone.
    glm::vec3 y = c1 - x * glm::dot(c1, x);
    float ly = glm::length(y);
    if (ly <= 1e-6f) {
        // The second column is zero or parallel to x, so a world axis replaces it. The 0.9 limit
        // keeps that axis well away from x, so the length divided by below is at least about 0.43.
        y = std::fabs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        y = y - x * glm::dot(y, x);
        ly = glm::length(y);
    }
    y /= ly;
    f.axes = glm::mat3(x, y, glm::cross(x, y));
    return f;
}

Frame FrameFromParts(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    Frame f;
    f.origin = position;
    const glm::mat3 r = glm::mat3_cast(rotation);
    f.linear = glm::mat3(r[0] * scale.x, r[1] * scale.y, r[2] * scale.z);
    const float len2 = glm::dot(rotation, rotation);
    // A quaternion that is not of unit length would give stretched axes, so it is normalized first
    // unless it is already close enough.
    f.axes = std::fabs(len2 - 1.0f) < 1e-4f ? r : glm::mat3_cast(rotation * (1.0f / std::sqrt(len2)));
    // Written as a negated comparison so that NaN is caught along with zero length; both fall back
    // to unrotated axes.
    if (!(len2 > kTiny)) f.axes = glm::mat3(1.0f);
    // Sizes must not be negative; a mirroring scale keeps its sign in f.linear.
    f.scale = glm::abs(scale);
    return f;
}

} // namespace eng::geom
