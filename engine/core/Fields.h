// One field list per component or data asset, walked by the content loader, the inspector and
// anything else that reads or writes settings by name.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Handle.h"

namespace eng {

class GameObject;
class Asset;
class Curve;

// Where a reference field points: an object found by path, then optionally a component on it.
struct RefSlot {
    Handle& handle;
    // Picks the target on the named object: the object itself or a component of the wanted type.
    std::function<Handleable*(GameObject&)> pick;
    std::string_view wantedType; // for messages
    // Whether a component chosen by the content (by type name) fits the slot; when empty, only
    // what `pick` returns fits.
    std::function<bool(Handleable&)> accepts = {};
};

// A loose value of one of a few kinds, such as the constant argument of a wired call.
using FieldScalar = std::variant<std::monostate, bool, int32_t, float, std::string>;

struct AssetSlot {
    Asset*& asset;
    std::function<bool(Asset&)> accepts;
    std::string_view wantedType;
};

// The kinds below "built on" have defaults expressed through the basic kinds, so a visitor
// overrides only what it shows or stores differently, and a new field kind is one virtual here
// with its default in Fields.cpp.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // Basic kinds: every visitor handles these.
    virtual void Value(std::string_view name, bool& v) = 0;
    virtual void Value(std::string_view name, int32_t& v) = 0;
    virtual void Value(std::string_view name, float& v) = 0;
    virtual void Value(std::string_view name, std::string& v) = 0;
    virtual void EnumValue(std::string_view name, int32_t& v, std::span<const std::string_view> names) = 0;
    virtual void Reference(std::string_view name, RefSlot slot) = 0;
    virtual void ReferenceList(std::string_view name, size_t size, const std::function<void(size_t)>& resize,
                               const std::function<RefSlot(size_t)>& slot) = 0;
    virtual void AssetReference(std::string_view name, AssetSlot slot) = 0;
    virtual void Record(std::string_view name, const std::function<void(FieldVisitor&)>& fields) = 0;
    // A list element's fields; an element with one field named "" is a plain value in content.
    virtual void RecordList(std::string_view name, size_t size, const std::function<void(size_t)>& resize,
                            const std::function<void(size_t, FieldVisitor&)>& fields) = 0;

    // Built on the basic kinds: vectors as lists of numbers, lists as record lists of plain
    // values, curves as record lists of keys ("t", "v", "in", "out").
    virtual void Value(std::string_view name, glm::vec2& v);
    virtual void Value(std::string_view name, glm::vec3& v);
    virtual void Value(std::string_view name, glm::vec4& v); // colours: [r,g,b,a] or "#RRGGBB[AA]"
    virtual void Value(std::string_view name, glm::quat& v); // Euler degrees in content
    virtual void Value(std::string_view name, Curve& v);
    virtual void Value(std::string_view name, std::vector<int32_t>& v);
    virtual void Value(std::string_view name, std::vector<float>& v);
    virtual void Value(std::string_view name, std::vector<std::string>& v);
    virtual void Value(std::string_view name, std::vector<glm::vec3>& v);
    // Visitors that have no use for loose values leave them as they are.
    virtual void Scalar(std::string_view /*name*/, FieldScalar& /*v*/) {}

    // Typed helpers over the virtual surface.
    template <class T> void Field(std::string_view name, T& v) {
        if constexpr (std::is_enum_v<T>) {
            static_assert(sizeof(T) == 0, "use Enum() with a names table");
        } else {
            Value(name, v);
        }
    }
    template <class E> void Enum(std::string_view name, E& v, std::span<const std::string_view> names) {
        int32_t i = static_cast<int32_t>(v);
        EnumValue(name, i, names);
        v = static_cast<E>(i);
    }
    template <class S> void List(std::string_view name, std::vector<S>& v) {
        RecordList(
            name, v.size(), [&](size_t n) { v.resize(n); },
            [&](size_t i, FieldVisitor& f) { v[i].Fields(f); });
    }
    template <class S> void Nested(std::string_view name, S& s) {
        Record(name, [&](FieldVisitor& f) { s.Fields(f); });
    }
};

} // namespace eng
