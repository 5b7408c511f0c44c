/*
 * Implements scalar, vector, rotation and colour helpers as free functions that keep no state; the
 * velocity that SmoothDamp carries from call to call belongs to the caller. Vector lengths are
 * compared with kEpsilon before dividing, and input without a usable direction gets a fixed answer
 * such as zero or the identity rotation. The integer conversions chain: RoundToInt32 rounds first,
 * then saturates.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <limits>

namespace eng {

double RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    const double fl = std::floor(v);
    const double diff = v - fl;
    if (diff > 0.5) return fl + 1.0;
    if (diff < 0.5) return fl;
    // Exactly halfway, the even neighbour wins. For -2.5 the floor is -3, which is odd, so the
    // result is -2.
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

int32_t SaturateToInt32(double v, int32_t fallback) {
    if (std::isnan(v)) return fallback;
    // Both limits are tested before the cast, since casting a double outside the range is
    // undefined. Infinities, which RoundHalfEven passes through, end at a limit too. In range, the
    // cast drops the fraction toward zero.
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t RoundToInt32(double v, int32_t fallback) {
    return SaturateToInt32(RoundHalfEven(v), fallback);
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > kEpsilon && std::isfinite(len) ? v / len : glm::vec3(0.0f);
}

glm::vec2 SafeNormalize(const glm::vec2& v) {
    const float len = glm::length(v);
    return len > kEpsilon && std::isfinite(len) ? v / len : glm::vec2(0.0f);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float InverseLerp(float a, float b, float v) {
    // Works for a falling range as well: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < kEpsilon) return target;
    return current + d / len * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // Both sides agree when the step reached or passed the target from either direction. The
    // result then snaps to the target, and since out equals target the velocity becomes zero.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

glm::vec3 SlerpDirection(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < kEpsilon || lb < kEpsilon) return a + (b - a) * t;
    const glm::vec3 na = a / la, nb = b / lb;
    const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    const float theta = std::acos(dot) * t;
    // The part of nb perpendicular to na. Normalised, it forms with na the plane in which the
    // result turns by theta.
    glm::vec3 rel = nb - na * dot;
    if (glm::length(rel) < kEpsilon) {
        if (dot > 0) return (na + (nb - na) * t) * (la + (lb - la) * t);
        // Opposite directions: turn about any axis perpendicular to a.
        glm::vec3 axis = glm::cross(na, glm::vec3(0, 1, 0));
        if (glm::length(axis) < kEpsilon) axis = glm::cross(na, glm::vec3(1, 0, 0));
        rel = glm::normalize(axis);
    } else {
        rel = glm::normalize(rel);
    }
    // For a = (1, 0, 0), b = (0, 0, 3) and t = 0.5 this turns 45 degrees at length 2, giving about
    // (1.41, 0, 1.41).
    return (na * std::cos(theta) + rel * std::sin(theta)) * (la + (lb - la) * t);
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = SafeNormalize(forward);
    if (glm::length(f) < kEpsilon) return glm::quat(1, 0, 0, 0);
    glm::vec3 r = glm::cross(up, f);
    // With the default up, a forward pointing straight up or down leaves no cross product. The
    // sign switch makes the right axis +x in both cases.
    if (glm::length(r) < kEpsilon) r = glm::cross(glm::vec3(0, 0, 1) * (f.y > 0 ? -1.0f : 1.0f), f);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

glm::quat EulerDegrees(const glm::vec3& d) {
    const glm::quat qx = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
    // Inverse of EulerDegrees (y * x * z order).
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Near 90 degrees of pitch cos(x) vanishes and only a combination of y and z can be read back.
    // All of it goes into y: angles (90, 50, 20) return as (90, 30, 0).
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::quat AngleAxisDegrees(float degrees, const glm::vec3& axis) {
    const glm::vec3 a = SafeNormalize(axis);
    if (glm::length(a) < kEpsilon) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), a);
}

float SignedAngleDegrees(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const glm::vec3 a = SafeNormalize(from), b = SafeNormalize(to);
    if (glm::length(a) < kEpsilon || glm::length(b) < kEpsilon) return 0.0f;
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    // The axis only picks the sign, so its length does not matter; a perpendicular axis gives a
    // positive angle.
    const float sign = glm::dot(axis, glm::cross(a, b)) < 0 ? -1.0f : 1.0f;
    return angle * sign;
}

glm::vec3 Bezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

glm::vec3 Bezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                 float t) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

std::optional<glm::vec4> ColorFromHex(std::string_view hex) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float out[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one byte: "80" is 8 * 16 + 0 = 128, stored as about 0.502. Alpha stays 1
        // when six digits are given.
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return glm::vec4(out[0], out[1], out[2], out[3]);
}

} // namespace eng
