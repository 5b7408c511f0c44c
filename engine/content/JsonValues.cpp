/*
 * Converts between parsed JSON and the engine's numbers, vectors, rotations, curves and scalars.
 * The readers check kind, size and range before converting, and one bad element empties the whole
 * result instead of leaving it half filled. Float, vector, rotation and curve numbers are all read
 * by FloatFromJson and written by FloatToJson, so their range and rounding rules are set in those
 * two places.
 */
#include "engine/content/JsonValues.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/math/Math.h"

namespace eng {

namespace {

// The list must have exactly N numbers: [1, 2] or [1, 2, 3, 4] gives nothing for N = 3.
template <int N> std::optional<glm::vec<N, float>> VecFromJson(const Json& j) {
    if (!j.is_array() || j.size() != N) return std::nullopt;
    glm::vec<N, float> out{};
    for (int i = 0; i < N; ++i) {
        auto f = FloatFromJson(j[static_cast<size_t>(i)]);
        if (!f) return std::nullopt;
        out[i] = *f;
    }
    return out;
}

} // namespace

std::optional<bool> BoolFromJson(const Json& j) {
    if (!j.is_boolean()) return std::nullopt;
    return j.get<bool>();
}

// The branches follow how the parser stored the number. The unsigned test has to come first,
// because is_number_integer is also true for unsigned values and reading a huge one as int64_t
// could turn it negative. `error` is written only on failure.
std::optional<int32_t> IntFromJson(const Json& j, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<int32_t> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return fail("number out of range for a 32-bit integer");
        return static_cast<int32_t>(u);
    }
    if (j.is_number_integer()) {
        const auto i = j.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            return fail("number out of range for a 32-bit integer");
        return static_cast<int32_t>(i);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 is accepted as 3 while 3.5 is refused. The range test below must precede the cast,
        // since converting an out-of-range double to an integer is undefined.
        if (!std::isfinite(d) || d != std::floor(d)) return fail("expected a whole number");
        if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
            return fail("number out of range for a 32-bit integer");
        return static_cast<int32_t>(d);
    }
    return fail("expected a whole number");
}

std::optional<float> FloatFromJson(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // Compared as a double before narrowing, so 1e39 gives nothing instead of overflowing the
    // float.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<glm::vec2> Vec2FromJson(const Json& j) {
    return VecFromJson<2>(j);
}

std::optional<glm::vec3> Vec3FromJson(const Json& j) {
    return VecFromJson<3>(j);
}

std::optional<glm::vec4> ColorFromJson(const Json& j) {
    if (j.is_string()) return ColorFromHex(j.get_ref<const std::string&>());
    // Three numbers get alpha 1: [1, 0, 0] becomes (1, 0, 0, 1). Any other list must have exactly
    // four.
    if (j.is_array() && j.size() == 3) {
        if (auto rgb = VecFromJson<3>(j)) return glm::vec4(*rgb, 1.0f);
        return std::nullopt;
    }
    return VecFromJson<4>(j);
}

std::optional<glm::quat> RotationFromJson(const Json& j) {
    auto euler = VecFromJson<3>(j);
    if (!euler) return std::nullopt;
    return EulerDegrees(*euler);
}

std::optional<Curve> CurveFromJson(const Json& j) {
    if (!j.is_array()) return std::nullopt;
    std::vector<CurveKey> keys;
    for (const Json& k : j) {
        CurveKey key;
        if (k.is_array()) {
            if (k.size() != 2 && k.size() != 4) return std::nullopt;
            // The slots are in the order of the list form: [0, 1] sets time and value and leaves
            // the slopes at their CurveKey defaults. A list of three is refused above, so one
            // slope is never given without the other.
            float* slots[4] = {&key.time, &key.value, &key.inSlope, &key.outSlope};
            for (size_t i = 0; i < k.size(); ++i) {
                auto f = FloatFromJson(k[i]);
                if (!f) return std::nullopt;
                *slots[i] = *f;
            }
        } else if (k.is_object()) {
            // "t" and "v" are required and the slopes optional; any other member name refuses the
            // whole curve, not just that key.
            if (!k.contains("t") || !k.contains("v")) return std::nullopt;
            for (const auto& [name, value] : k.items()) {
                auto f = FloatFromJson(value);
                if (!f) return std::nullopt;
                if (name == "t")
                    key.time = *f;
                else if (name == "v")
                    key.value = *f;
                else if (name == "in")
                    key.inSlope = *f;
                else if (name == "out")
                    key.outSlope = *f;
                else
                    return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
        keys.push_back(key);
    }
    return Curve(std::move(keys));
}

std::optional<FieldScalar> ScalarFromJson(const Json& j) {
    if (j.is_null()) return FieldScalar{};
    if (j.is_boolean()) return FieldScalar{j.get<bool>()};
    // Integers stay integers: 3000000000 does not fit 32 bits and gives nothing, while
    // 3000000000.0 takes the float branch below. Likewise 2 becomes an int32_t and 2.0 a float.
    if (j.is_number_integer() || j.is_number_unsigned()) {
        auto i = IntFromJson(j);
        if (!i) return std::nullopt;
        return FieldScalar{*i};
    }
    if (j.is_number_float()) {
        auto f = FloatFromJson(j);
        if (!f) return std::nullopt;
        return FieldScalar{*f};
    }
    if (j.is_string()) return FieldScalar{j.get<std::string>()};
    return std::nullopt;
}

// Goes through the shortest decimal text, so 0.1f becomes the double 0.1 rather than the widened
// 0.10000000149011612. The terminator is added by hand because to_chars writes none and strtod
// needs one. NaN and infinity have no JSON number and become null.
Json FloatToJson(float v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

Json Vec2ToJson(const glm::vec2& v) {
    return Json::array({FloatToJson(v.x), FloatToJson(v.y)});
}

Json Vec3ToJson(const glm::vec3& v) {
    return Json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)});
}

Json Vec4ToJson(const glm::vec4& v) {
    return Json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z), FloatToJson(v.w)});
}

Json RotationToJson(const glm::quat& q) {
    glm::vec3 e = ToEulerDegrees(q);
    // Hide the noise of the conversion so an authored 90 writes back as 90.
    for (int i = 0; i < 3; ++i) {
        // Rounds to three decimals, so 89.99998 becomes 90. The wrap must follow the rounding:
        // 359.9999 first rounds up to 360 and is then written as 0.
        const float r = std::round(e[i] * 1000.0f) / 1000.0f;
        if (std::abs(e[i] - r) < 1e-3f) e[i] = r;
        if (e[i] >= 360.0f) e[i] -= 360.0f;
    }
    return Vec3ToJson(e);
}

Json CurveToJson(const Curve& c) {
    Json out = Json::array();
    // Writes the object form with both slopes, so a key read as [t, v] comes back with all four
    // members.
    for (const CurveKey& k : c.Keys())
        out.push_back(Json{{"t", FloatToJson(k.time)},
                           {"v", FloatToJson(k.value)},
                           {"in", FloatToJson(k.inSlope)},
                           {"out", FloatToJson(k.outSlope)}});
    return out;
}

// A scalar holding none of the four listed types is written as null, which ScalarFromJson turns
// back into an empty scalar.
Json ScalarToJson(const FieldScalar& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return FloatToJson(*f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return nullptr;
}

} // namespace eng
