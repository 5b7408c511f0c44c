/*
 * Computes how a fish turns and which rotation faces its heading. DirectionSteer caches the
 * target's length and unit vector and remembers a turn that changed nothing, so repeated steps
 * cost little. FacingRotation is independent of that state.
 */
#include "game/fishing/Steering.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/Math.h"

namespace game {

namespace {
// Compares bits, not values: 0 and -0 differ, and a NaN equals an identical NaN, so a cached
// result is reused only for exactly the same input.
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

void DirectionSteer::Aim(const glm::vec3& target) {
    aimed_ = true;
    settled_ = false;
    target_ = target;
    targetLength_ = glm::length(target);
    // A target of almost no length has no direction; Turn then blends linearly and never uses this
    // zero vector.
    targetUnit_ = targetLength_ < eng::kEpsilon ? glm::vec3(0.0f) : target / targetLength_;
}

glm::vec3 DirectionSteer::Turn(const glm::vec3& from, const glm::vec3& target, float t) {
    if (!aimed_ || !SameBits(target, target_)) Aim(target);
    if (settled_ && SameBits(from, settledAt_) && SameBits(t, settledT_)) return from;
    // The steps of eng::SlerpDirection, in its order, so that every rounding is the same.
    const float rawT = t;
    t = eng::Clamp01(t);
    const glm::vec3& a = from;
    const glm::vec3& b = target_;
    const float la = glm::length(a), lb = targetLength_;
    glm::vec3 out;
    if (la < eng::kEpsilon || lb < eng::kEpsilon) {
        out = a + (b - a) * t;
    } else {
        const glm::vec3 na = a / la;
        const glm::vec3& nb = targetUnit_;
        // Rounding can push the product slightly past 1, where acos would give NaN.
        const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
        // With unit vectors from +z to +x and t = 0.5, the angle is 45 degrees and the result
        // about (0.707, 0, 0.707).
        const float theta = std::acos(dot) * t;
        glm::vec3 rel = nb - na * dot;
        if (glm::length(rel) < eng::kEpsilon) {
            if (dot > 0)
                out = (na + (nb - na) * t) * (la + (lb - la) * t);
            else
                return eng::SlerpDirection(from, target, rawT); // opposite: rare, left to the original
        } else {
            rel = glm::normalize(rel);
            out = (na * std::cos(theta) + rel * std::sin(theta)) * (la + (lb - la) * t);
        }
    }
    // An unchanged result means the same input would give it again, so the next identical call can
    // return early.
    settled_ = SameBits(out, from);
    settledAt_ = from;
    settledT_ = rawT;
    return out;
}

glm::quat FacingRotation(const glm::vec3& forward) {
    const float h2 = forward.x * forward.x + forward.z * forward.z;
    // Straight up or down (or no direction at all) leaves the turn undefined.
    if (!(h2 >= eng::kEpsilon * eng::kEpsilon) || !std::isfinite(h2 + forward.y))
        return eng::LookRotation(forward);
    const float h = std::sqrt(h2);
    const float c = forward.z / h, s = forward.x / h; // cosine and sine of the turn
    float cy, sy;                                     // of half the turn
    // Divides by whichever half-angle term is at least about 0.707, never by one near zero. For
    // +x, c = 0 and s = 1 give cy = sy = 0.707, a quarter turn about y.
    if (c >= 0.0f) {
        cy = std::sqrt(0.5f * (1.0f + c));
        sy = 0.5f * s / cy;
    } else {
        sy = std::copysign(std::sqrt(0.5f * (1.0f - c)), s);
        cy = 0.5f * s / sy;
    }
    const float length = std::sqrt(h2 + forward.y * forward.y);
    const float ct = h / length, st = -forward.y / length; // of the tilt, which is within +-90 degrees
    const float cp = std::sqrt(0.5f * (1.0f + ct));
    const float sp = 0.5f * st / cp;
    // The product of the y turn and the x tilt, written out with w first.
    return glm::quat(cy * cp, cy * sp, sy * cp, -sy * sp);
}

} // namespace game
