/*
 * Turns visited fields into members of one JSON object: each visitor call converts its value and
 * assigns it under the field's name, so a repeated name replaces the earlier member. Floats,
 * vectors, rotations and curves go through the converters of JsonValues, and object references go
 * through the encoder given to the constructor. Nested records are written by a child writer over
 * a local object, which is moved into the parent after its fields have been visited.
 */
#include "engine/content/JsonFieldWriter.h"

#include "engine/content/JsonValues.h"
#include "engine/content/Registry.h"

namespace eng {

JsonFieldWriter::JsonFieldWriter(Json& out, RefEncoder encoder) : out_(out), encoder_(std::move(encoder)) {
    // An existing object keeps its members and gains the new ones; anything else, null included,
    // is replaced by an empty object, since members are later added by name.
    if (!out_.is_object()) out_ = Json::object();
}

Json& JsonFieldWriter::Member(std::string_view name) {
    return out_[std::string(name)];
}

Json JsonFieldWriter::EncodeRef(Handle h) const {
    // The encoder is tested as well as the handle because calling an empty std::function throws.
    if (!h || !encoder_) return nullptr;
    return encoder_(h);
}

void JsonFieldWriter::Value(std::string_view name, bool& v) {
    Member(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, int32_t& v) {
    Member(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, float& v) {
    Member(name) = FloatToJson(v);
}
void JsonFieldWriter::Value(std::string_view name, std::string& v) {
    Member(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, glm::vec2& v) {
    Member(name) = Vec2ToJson(v);
}
void JsonFieldWriter::Value(std::string_view name, glm::vec3& v) {
    Member(name) = Vec3ToJson(v);
}
void JsonFieldWriter::Value(std::string_view name, glm::vec4& v) {
    Member(name) = Vec4ToJson(v);
}
void JsonFieldWriter::Value(std::string_view name, glm::quat& v) {
    Member(name) = RotationToJson(v);
}
void JsonFieldWriter::Value(std::string_view name, Curve& v) {
    Member(name) = CurveToJson(v);
}
void JsonFieldWriter::Value(std::string_view name, std::vector<int32_t>& v) {
    Member(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, std::vector<float>& v) {
    // Built element by element: assigning the vector directly would widen each float to a double,
    // and 0.1f would be written as 0.10000000149011612.
    Json list = Json::array();
    for (float f : v)
        list.push_back(FloatToJson(f));
    Member(name) = std::move(list);
}
void JsonFieldWriter::Value(std::string_view name, std::vector<std::string>& v) {
    Member(name) = v;
}
void JsonFieldWriter::Value(std::string_view name, std::vector<glm::vec3>& v) {
    Json list = Json::array();
    for (const glm::vec3& p : v)
        list.push_back(Vec3ToJson(p));
    Member(name) = std::move(list);
}
void JsonFieldWriter::Scalar(std::string_view name, FieldScalar& v) {
    Member(name) = ScalarToJson(v);
}

void JsonFieldWriter::EnumValue(std::string_view name, int32_t& v, std::span<const std::string_view> names) {
    // A number outside the table, or one whose name is empty, is written as the number itself so
    // that it is not lost. With names {"A", "", "C"}, 2 gives "C", 1 gives 1 and 5 gives 5.
    if (v >= 0 && static_cast<size_t>(v) < names.size() && !names[static_cast<size_t>(v)].empty())
        Member(name) = std::string(names[static_cast<size_t>(v)]);
    else
        Member(name) = v;
}

void JsonFieldWriter::Reference(std::string_view name, RefSlot slot) {
    Member(name) = EncodeRef(slot.handle);
}

void JsonFieldWriter::ReferenceList(std::string_view name, size_t size, const std::function<void(size_t)>&,
                                    const std::function<RefSlot(size_t)>& slot) {
    // The resize callback is left unnamed because writing does not change the list. Null
    // references are kept as elements, so the others stay at their index.
    Json list = Json::array();
    for (size_t i = 0; i < size; ++i)
        list.push_back(EncodeRef(slot(i).handle));
    Member(name) = std::move(list);
}

void JsonFieldWriter::AssetReference(std::string_view name, AssetSlot slot) {
    Member(name) = slot.asset ? Json(slot.asset->Name()) : Json(nullptr);
}

void JsonFieldWriter::Record(std::string_view name, const std::function<void(FieldVisitor&)>& fields) {
    Json object = Json::object();
    JsonFieldWriter child(object, encoder_);
    fields(child);
    Member(name) = std::move(object);
}

void JsonFieldWriter::RecordList(std::string_view name, size_t size, const std::function<void(size_t)>&,
                                 const std::function<void(size_t, FieldVisitor&)>& fields) {
    Json list = Json::array();
    for (size_t i = 0; i < size; ++i) {
        Json object = Json::object();
        // The child writes through a reference to `object`, so the move into the list has to wait
        // until `fields` returns. It gets a copy of the encoder, so nested references are encoded
        // the same way.
        JsonFieldWriter child(object, encoder_);
        fields(i, child);
        // A record whose only field is named "" stands for a plain value (a list of assets, say).
        if (object.size() == 1 && object.begin().key().empty())
            list.push_back(object.begin().value());
        else
            list.push_back(std::move(object));
    }
    Member(name) = std::move(list);
}

} // namespace eng
