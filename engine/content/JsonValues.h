// Conversions between content JSON and engine values. Readers return nothing for a value of the
// wrong kind; the caller reports it and keeps its default.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Json.h"
#include "engine/core/Fields.h"
#include "engine/math/Curve.h"

namespace eng {

std::optional<bool> BoolFromJson(const Json& j);
// A whole number within 32 bits; `error` says why not.
std::optional<int32_t> IntFromJson(const Json& j, std::string* error = nullptr);
std::optional<float> FloatFromJson(const Json& j);
std::optional<glm::vec2> Vec2FromJson(const Json& j);
std::optional<glm::vec3> Vec3FromJson(const Json& j);
// [r, g, b, a], [r, g, b] (opaque) or "#RRGGBB[AA]".
std::optional<glm::vec4> ColorFromJson(const Json& j);
// Euler angles in degrees, [x, y, z].
std::optional<glm::quat> RotationFromJson(const Json& j);
// A list of keys, each {"t", "v", "in", "out"} (slopes optional) or [t, v] / [t, v, in, out].
std::optional<Curve> CurveFromJson(const Json& j);
// null, a bool, a whole number, a real number or text.
std::optional<FieldScalar> ScalarFromJson(const Json& j);

// Floats are written with the shortest text that reads back to the same float.
Json FloatToJson(float v);
Json Vec2ToJson(const glm::vec2& v);
Json Vec3ToJson(const glm::vec3& v);
Json Vec4ToJson(const glm::vec4& v);
Json RotationToJson(const glm::quat& q);
Json CurveToJson(const Curve& c);
Json ScalarToJson(const FieldScalar& v);

} // namespace eng
