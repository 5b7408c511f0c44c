// Maths helpers on top of glm, with the conventions the game relies on: normalising a zero vector
// gives zero, rounding goes half to even, angles are in degrees where content names them.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

inline constexpr float kEpsilon = 1e-5f;

// Nearest integer, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
double RoundHalfEven(double v);
// Rounds half to even and saturates into 32 bits; NaN gives `fallback`.
int32_t RoundToInt32(double v, int32_t fallback = 0);
// Converts with saturation instead of undefined behaviour for values outside the 32-bit range.
int32_t SaturateToInt32(double v, int32_t fallback = 0);

glm::vec3 SafeNormalize(const glm::vec3& v);
glm::vec2 SafeNormalize(const glm::vec2& v);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
// Critically damped follow; `velocity` carries state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt);
// Spherical interpolation of directions (magnitudes interpolated linearly), t clamped to [0, 1].
glm::vec3 SlerpDirection(const glm::vec3& a, const glm::vec3& b, float t);
// Rotation looking along `forward` with `up` kept as close to up as possible; identity for zero.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
glm::quat EulerDegrees(const glm::vec3& degrees); // applied z, then x, then y
glm::vec3 ToEulerDegrees(const glm::quat& q);
glm::quat AngleAxisDegrees(float degrees, const glm::vec3& axis);
float SignedAngleDegrees(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::vec3 Bezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);
glm::vec3 Bezier(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t);
// "#RRGGBB" or "#RRGGBBAA" (the '#' optional); nothing for anything else.
std::optional<glm::vec4> ColorFromHex(std::string_view hex);

} // namespace eng
