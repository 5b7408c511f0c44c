/*
 * Fills fields from a JSON object as a FieldVisitor: the owner's Fields() names each field, and
 * the matching call here finds the member, converts it and stores it. Take records the names that
 * were asked for, so ReportUnknown must come after Fields() has run. Nested records get child
 * readers that share the context, and with it the report and the resolver, but keep their own path
 * and taken names. Object references are only handed to the resolver, so their handles are not
 * final until it has run.
 */
#include "engine/content/JsonFieldReader.h"

#include "engine/content/ContentReport.h"
#include "engine/content/JsonValues.h"
#include "engine/content/Registry.h"

namespace eng {

namespace {
// Other kinds are not converted: the number 5 is an error here, not the text "5".
std::optional<std::string> StringFromJson(const Json& j) {
    if (!j.is_string()) return std::nullopt;
    return j.get<std::string>();
}

constexpr std::string_view kColor = "expected a colour ([r, g, b, a] or \"#RRGGBB[AA]\")";
} // namespace

JsonFieldReader::JsonFieldReader(ReadContext& context, const Json& object, std::string path)
    : context_(context), json_(object), path_(std::move(path)) {}

JsonFieldReader::JsonFieldReader(ReadContext& context, const Json& element, std::string path, Bare)
    : context_(context), json_(element), path_(std::move(path)), bare_(true) {}

// Finds the member and marks it as known, before any conversion. A member of the wrong kind is
// therefore reported once, for its value, and not again as unknown. For an absent member the
// result is nullptr, on which callers leave the field as it is.
const Json* JsonFieldReader::Take(std::string_view name) {
    if (bare_) {
        // A bare element has no members, so only the field named "" matches, and named fields
        // count as absent.
        if (!name.empty()) return nullptr;
        taken_.emplace(name);
        return &json_;
    }
    if (!json_.is_object()) return nullptr;
    auto it = json_.find(std::string(name));
    if (it == json_.end()) return nullptr;
    taken_.emplace(name);
    return &*it;
}

// The field "" stands for the element itself, so it adds nothing to the path.
std::string JsonFieldReader::PathOf(std::string_view name) const {
    return bare_ || name.empty() ? path_ : JsonPathMember(path_, name);
}

void JsonFieldReader::Report(const std::string& path, std::string_view message) {
    context_.report.Add(context_.file, path, message);
}

void JsonFieldReader::ReportUnknown() {
    if (bare_) {
        // Nobody asked for "", so this record has no short form: the element 5 in a list of such
        // records is reported as "expected an object".
        if (taken_.empty()) Report(path_, "expected an object");
        return;
    }
    if (!json_.is_object()) return;
    for (const auto& [key, value] : json_.items())
        if (!taken_.count(key)) Report(JsonPathMember(path_, key), "unknown field");
}

// Checks run after references are resolved, so without a resolver, as for data assets, the check
// is dropped.
void JsonFieldReader::AddCheck(std::string_view field, ReferenceResolver::Check check) {
    if (context_.resolver) context_.resolver->AddCheck(context_.file, PathOf(field), std::move(check));
}

template <class T, class Convert>
void JsonFieldReader::ReadOne(std::string_view name, T& v, Convert convert, std::string_view expected) {
    // `convert` returns an empty optional on failure, and `v` is assigned only on success, so a
    // bad value never half changes a field.
    if (const Json* j = Take(name)) {
        if (auto r = convert(*j))
            v = std::move(*r);
        else
            Report(PathOf(name), expected);
    }
}

void JsonFieldReader::Value(std::string_view name, bool& v) {
    ReadOne(name, v, BoolFromJson, "expected true or false");
}

void JsonFieldReader::Value(std::string_view name, int32_t& v) {
    // Does not use ReadOne, because IntFromJson supplies its own error text in place of a fixed
    // one.
    if (const Json* j = Take(name)) {
        std::string error;
        if (auto r = IntFromJson(*j, &error))
            v = *r;
        else
            Report(PathOf(name), error);
    }
}

void JsonFieldReader::Value(std::string_view name, float& v) {
    ReadOne(name, v, FloatFromJson, "expected a number");
}

void JsonFieldReader::Value(std::string_view name, std::string& v) {
    ReadOne(name, v, StringFromJson, "expected text");
}

void JsonFieldReader::Value(std::string_view name, glm::vec2& v) {
    ReadOne(name, v, Vec2FromJson, "expected [x, y]");
}

void JsonFieldReader::Value(std::string_view name, glm::vec3& v) {
    ReadOne(name, v, Vec3FromJson, "expected [x, y, z]");
}

// Four components are always read as a colour, so a text form is accepted here too.
void JsonFieldReader::Value(std::string_view name, glm::vec4& v) {
    ReadOne(name, v, ColorFromJson, kColor);
}

void JsonFieldReader::Value(std::string_view name, glm::quat& v) {
    ReadOne(name, v, RotationFromJson, "expected Euler angles in degrees [x, y, z]");
}

void JsonFieldReader::Value(std::string_view name, Curve& v) {
    ReadOne(name, v, CurveFromJson,
            "expected a curve: a list of {\"t\", \"v\", \"in\", \"out\"} keys or [t, v] pairs");
}

// Replaces the whole list rather than merging with the old values. If the member is not a list,
// the field keeps its old content.
template <class T, class Convert>
void JsonFieldReader::ReadList(std::string_view name, std::vector<T>& v, Convert convert,
                               std::string_view expected) {
    const Json* j = Take(name);
    if (!j) return;
    const std::string path = PathOf(name);
    if (!j->is_array()) {
        Report(path, "expected a list");
        return;
    }
    // Starts with default values, so a bad element keeps its place and later indexes do not shift:
    // for whole numbers, [1, "x", 3] gives 1, 0, 3 and a report at "[1]".
    std::vector<T> out(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        if (auto r = convert((*j)[i]))
            out[i] = *r;
        else
            Report(JsonPathIndex(path, i), expected);
    }
    v = std::move(out);
}

void JsonFieldReader::Value(std::string_view name, std::vector<int32_t>& v) {
    ReadList(
        name, v, [](const Json& j) { return IntFromJson(j); }, "expected a whole number");
}

void JsonFieldReader::Value(std::string_view name, std::vector<float>& v) {
    ReadList(name, v, FloatFromJson, "expected a number");
}

void JsonFieldReader::Value(std::string_view name, std::vector<std::string>& v) {
    ReadList(name, v, StringFromJson, "expected text");
}

void JsonFieldReader::Value(std::string_view name, std::vector<glm::vec3>& v) {
    ReadList(name, v, Vec3FromJson, "expected [x, y, z]");
}

void JsonFieldReader::Scalar(std::string_view name, FieldScalar& v) {
    ReadOne(name, v, ScalarFromJson, "expected true, false, a number or text");
}

// The value is the index in `names`, written as text or as a number. Empty names mark unnamed
// indexes: with "Low", "", "High", the text "High" gives 2, and the message for an unknown name
// lists "Low, High".
void JsonFieldReader::EnumValue(std::string_view name, int32_t& v, std::span<const std::string_view> names) {
    const Json* j = Take(name);
    if (!j) return;
    if (j->is_string()) {
        const auto& text = j->get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && names[i] == text) {
                v = static_cast<int32_t>(i);
                return;
            }
        std::string known;
        for (std::string_view n : names)
            if (!n.empty()) known += (known.empty() ? "" : ", ") + std::string(n);
        Report(PathOf(name), "unknown value '" + text + "' (one of: " + known + ")");
        return;
    }
    if (auto i = IntFromJson(*j)) {
        // With three names, 0 to 2 are accepted; 3 or -1 is reported and the field stays
        // unchanged.
        if (*i >= 0 && static_cast<size_t>(*i) < names.size()) {
            v = *i;
            return;
        }
        Report(PathOf(name), "value " + std::to_string(*i) + " is out of range (0.." +
                                 std::to_string(static_cast<int>(names.size()) - 1) + ")");
        return;
    }
    Report(PathOf(name), "expected a name or a number");
}

// Null clears the reference and text is left to the resolver. In the cases that are reported, the
// handle is not touched.
void JsonFieldReader::ReadReference(const Json& j, const std::string& path, const RefSlot& slot) {
    if (j.is_null()) {
        slot.handle = {};
        return;
    }
    // A direct handle counts only where the context allows it. If it is not allowed, or is not
    // three unsigned numbers, the code falls through to the checks below and the value is reported
    // as not being an object path.
    if (j.is_object() && j.contains("handle") && context_.allowHandles) {
        const Json& h = j["handle"];
        if (h.is_array() && h.size() == 3 && h[0].is_number_unsigned() && h[1].is_number_unsigned() &&
            h[2].is_number_unsigned()) {
            slot.handle = Handle{h[0].get<uint32_t>(), h[1].get<uint32_t>(), h[2].get<uint32_t>()};
            return;
        }
    }
    if (j.is_object() && j.contains("outside")) {
        Report(path, "reference to an object outside this file ('" + j["outside"].dump() + "')");
        return;
    }
    if (!j.is_string()) {
        Report(path, "expected an object path (\"Parent/Child\" or \"Parent/Child#Type\")");
        return;
    }
    if (!context_.resolver) {
        Report(path, "references to scene objects are not allowed here");
        return;
    }
    // The target may not be built yet, so only the path text is passed on, with the referrer as
    // the start for relative paths such as "../Icon".
    context_.resolver->Defer(slot, j.get<std::string>(), context_.file, path, context_.referrer);
}

void JsonFieldReader::Reference(std::string_view name, RefSlot slot) {
    if (const Json* j = Take(name)) ReadReference(*j, PathOf(name), slot);
}

void JsonFieldReader::ReferenceList(std::string_view name, size_t /*size*/,
                                    const std::function<void(size_t)>& resize,
                                    const std::function<RefSlot(size_t)>& slot) {
    const Json* j = Take(name);
    if (!j) return;
    const std::string path = PathOf(name);
    if (!j->is_array()) {
        Report(path, "expected a list");
        return;
    }
    // Resize once, before any slot is taken: the resolver fills slots later, and resizing again
    // could move the elements they refer to.
    resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        RefSlot s = slot(i);
        // Elements that were there before may still hold a target. Clearing first means that an
        // element which fails to read ends up empty instead of keeping the old one.
        s.handle = {};
        ReadReference((*j)[i], JsonPathIndex(path, i), s);
    }
}

// The lookup happens at once, so the asset must already exist. Null clears the slot, while an
// unknown name or a wrong type leaves it unchanged.
void JsonFieldReader::AssetReference(std::string_view name, AssetSlot slot) {
    const Json* j = Take(name);
    if (!j) return;
    const std::string path = PathOf(name);
    if (j->is_null()) {
        slot.asset = nullptr;
        return;
    }
    if (!j->is_string()) {
        Report(path, "expected an asset name");
        return;
    }
    const auto& assetName = j->get_ref<const std::string&>();
    Asset* asset = context_.assets ? context_.assets->Find(assetName) : nullptr;
    if (!asset) {
        Report(path, "unknown asset '" + assetName + "'");
        return;
    }
    // A slot without an `accepts` function takes an asset of any type.
    if (slot.accepts && !slot.accepts(*asset)) {
        Report(path, "asset '" + assetName + "' is a " + asset->TypeName() + ", expected a " +
                         std::string(slot.wantedType));
        return;
    }
    slot.asset = asset;
}

void JsonFieldReader::Record(std::string_view name, const std::function<void(FieldVisitor&)>& fields) {
    const Json* j = Take(name);
    if (!j) return;
    const std::string path = PathOf(name);
    if (!j->is_object()) {
        Report(path, "expected an object");
        return;
    }
    // The child tracks its own names, so an unknown member inside the record is reported with its
    // full path, such as "Outer.Inner".
    JsonFieldReader child(context_, *j, path);
    fields(child);
    child.ReportUnknown();
}

// Each element is read in place, so members that the JSON leaves out keep what the element holds
// after resizing.
void JsonFieldReader::RecordList(std::string_view name, size_t /*size*/,
                                 const std::function<void(size_t)>& resize,
                                 const std::function<void(size_t, FieldVisitor&)>& fields) {
    const Json* j = Take(name);
    if (!j) return;
    const std::string path = PathOf(name);
    if (!j->is_array()) {
        Report(path, "expected a list");
        return;
    }
    resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        const Json& element = (*j)[i];
        const std::string elementPath = JsonPathIndex(path, i);
        if (element.is_object()) {
            JsonFieldReader child(context_, element, elementPath);
            fields(i, child);
            child.ReportUnknown();
        } else {
            // Lets a record be written in short form: in ["a", {"Name": "b"}] the first element is
            // read through the field named "", the second by its members.
            JsonFieldReader child(context_, element, elementPath, Bare{});
            fields(i, child);
            child.ReportUnknown();
        }
    }
}

} // namespace eng
