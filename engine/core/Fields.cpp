/*
 * Breaks vectors, rotations, curves and lists down into simpler values that a FieldVisitor
 * handles, so one description serves visitors that read fields and visitors that change them.
 * Vectors and rotations pass through the float list overload, and lists and curves end in
 * RecordList. Values are visited in place or as copies written back afterwards.
 */
#include "engine/core/Fields.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Curve.h"

namespace eng {

namespace {

template <class T> void PlainList(FieldVisitor& v, std::string_view name, std::vector<T>& list) {
    v.RecordList(
        name, list.size(), [&](size_t n) { list.resize(n); },
        [&](size_t i, FieldVisitor& element) { element.Value("", list[i]); });
}

// A list the visitor shortened leaves the remaining components as they were, and extra entries are
// ignored: two floats for a vec3 set x and y and keep z.
template <int N, class V> void Components(FieldVisitor& v, std::string_view name, V& value) {
    std::vector<float> list(&value[0], &value[0] + N);
    v.Value(name, list);
    for (int i = 0; i < N && i < static_cast<int>(list.size()); ++i)
        value[i] = list[i];
}

} // namespace

void FieldVisitor::Value(std::string_view name, glm::vec2& v) {
    Components<2>(*this, name, v);
}

void FieldVisitor::Value(std::string_view name, glm::vec3& v) {
    Components<3>(*this, name, v);
}

void FieldVisitor::Value(std::string_view name, glm::vec4& v) {
    Components<4>(*this, name, v);
}

void FieldVisitor::Value(std::string_view name, glm::quat& v) {
    glm::vec3 euler = glm::degrees(glm::eulerAngles(v));
    const glm::vec3 before = euler;
    Value(name, euler);
    // Rebuilt only on a real edit, since the trip through Euler degrees is inexact and would make
    // an untouched rotation drift.
    if (euler != before) v = glm::quat(glm::radians(euler));
}

void FieldVisitor::Value(std::string_view name, Curve& v) {
    std::vector<CurveKey> keys = v.Keys();
    bool changed = false;
    RecordList(
        name, keys.size(),
        [&](size_t n) {
            // Any resize call counts as a change, even to the same size.
            keys.resize(n);
            changed = true;
        },
        [&](size_t i, FieldVisitor& key) {
            const CurveKey before = keys[i];
            key.Value("t", keys[i].time);
            key.Value("v", keys[i].value);
            key.Value("in", keys[i].inSlope);
            key.Value("out", keys[i].outSlope);
            changed = changed || before.time != keys[i].time || before.value != keys[i].value ||
                      before.inSlope != keys[i].inSlope || before.outSlope != keys[i].outSlope;
        });
    if (changed) v = Curve(std::move(keys));
}

void FieldVisitor::Value(std::string_view name, std::vector<int32_t>& v) {
    PlainList(*this, name, v);
}

void FieldVisitor::Value(std::string_view name, std::vector<float>& v) {
    PlainList(*this, name, v);
}

void FieldVisitor::Value(std::string_view name, std::vector<std::string>& v) {
    PlainList(*this, name, v);
}

void FieldVisitor::Value(std::string_view name, std::vector<glm::vec3>& v) {
    PlainList(*this, name, v);
}

} // namespace eng
