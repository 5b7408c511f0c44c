/*
 * Parses a JSON template, builds the whole object tree detached from the engine, then spawns its
 * root once. Build makes one object per JSON record and calls itself for the children, while a
 * JsonFields visitor passed to each component's Fields copies JSON values into the members the
 * component names. Errors don't stop the load: they gather in one problems list, shared by
 * reference through all the recursion, and the member concerned usually keeps its default. Unknown
 * fields can be told only after a component has named all of its own, so ReportUnknown must follow
 * Fields.
 */
#include "app/support/TemplateJson.h"

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace testsupport {

namespace {

using nlohmann::json;

// Reads one JSON record on behalf of whoever calls Value and its siblings. The record and the
// problems list are held by reference, so both must outlive the visitor; nested records get a
// visitor of their own with a longer path.
class JsonFields : public eng::FieldVisitor {
public:
    JsonFields(const json& fields, std::string path, std::vector<std::string>& problems)
        : fields_(fields), path_(std::move(path)), problems_(problems) {}

    // Every key of the record that no field claimed.
    void ReportUnknown() const {
        for (const auto& [key, value] : fields_.items())
            if (!seen_.count(key)) problems_.push_back(path_ + ": unknown field " + key);
    }

    // The predicate decides which JSON kinds pass: an int32_t field refuses 2.0, while a float
    // field takes both 2 and 2.5.
    void Value(std::string_view n, bool& v) override { Read(n, v, &json::is_boolean); }
    void Value(std::string_view n, int32_t& v) override { Read(n, v, &json::is_number_integer); }
    void Value(std::string_view n, float& v) override { Read(n, v, &json::is_number); }
    void Value(std::string_view n, std::string& v) override { Read(n, v, &json::is_string); }
    void Value(std::string_view n, glm::vec2& v) override { Vector(n, &v.x, 2); }
    void Value(std::string_view n, glm::vec3& v) override { Vector(n, &v.x, 3); }
    // Accepts a hex string, or a list of three or four numbers; anything else is reported and
    // leaves the value alone.
    void Value(std::string_view n, glm::vec4& v) override {
        const json* j = Find(n);
        if (!j) return;
        if (j->is_string()) {
            if (auto c = eng::ColorFromHex(j->get<std::string>()))
                v = *c;
            else
                Bad(n, "is not a colour");
        } else if (j->is_array() && (j->size() == 3 || j->size() == 4)) {
            // Alpha is set first because a three-number list writes only x, y and z: [1, 0, 0]
            // ends as (1, 0, 0, 1), while a fourth number overwrites the 1.
            v.w = 1.0f;
            Vector(n, &v.x, static_cast<int>(j->size()));
        } else {
            Bad(n, "is not a colour");
        }
    }
    void Value(std::string_view n, glm::quat& v) override {
        // The angles go into a temporary, so a malformed list leaves the quaternion as it was.
        glm::vec3 euler(0.0f);
        if (Find(n) && Vector(n, &euler.x, 3)) v = eng::EulerDegrees(euler);
    }
    void Value(std::string_view n, eng::Curve&) override { Unsupported(n); }
    void Value(std::string_view n, std::vector<int32_t>& v) override { List(n, v, &json::is_number_integer); }
    void Value(std::string_view n, std::vector<float>& v) override { List(n, v, &json::is_number); }
    void Value(std::string_view n, std::vector<std::string>& v) override { List(n, v, &json::is_string); }
    void Value(std::string_view n, std::vector<glm::vec3>& v) override {
        const json* j = Find(n);
        if (!j) return;
        if (!j->is_array()) return Bad(n, "is not a list");
        v.assign(j->size(), glm::vec3(0.0f));
        for (size_t i = 0; i < j->size(); ++i) {
            const json& e = (*j)[i];
            if (!e.is_array() || e.size() != 3) return Bad(n, "holds something other than [x, y, z]");
            for (int k = 0; k < 3; ++k)
                v[i][k] = e[static_cast<size_t>(k)].get<float>();
        }
    }
    void EnumValue(std::string_view n, int32_t& v, std::span<const std::string_view> names) override {
        const json* j = Find(n);
        if (!j) return;
        // Only names are accepted, and the stored value is the position in the list: the second
        // name gives 1. A number falls through to the report below, even when it would be a valid
        // index.
        if (j->is_string())
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j->get<std::string>()) {
                    v = static_cast<int32_t>(i);
                    return;
                }
        Bad(n, "is not one of its names");
    }
    void Reference(std::string_view n, eng::RefSlot) override { Unsupported(n); }
    void ReferenceList(std::string_view n, size_t, const std::function<void(size_t)>&,
                       const std::function<eng::RefSlot(size_t)>&) override {
        Unsupported(n);
    }
    void AssetReference(std::string_view n, eng::AssetSlot) override { Unsupported(n); }
    // The inner visitor extends the path, so a bad value reads like "Reef/Crab (Mover).Limits.Max
    // has the wrong kind of value", and it checks its own unknown keys before returning.
    void Record(std::string_view n, const std::function<void(eng::FieldVisitor&)>& fields) override {
        const json* j = Find(n);
        if (!j) return;
        if (!j->is_object()) return Bad(n, "is not a record");
        JsonFields inner(*j, path_ + "." + std::string(n), problems_);
        fields(inner);
        inner.ReportUnknown();
    }
    void RecordList(std::string_view n, size_t, const std::function<void(size_t)>& resize,
                    const std::function<void(size_t, eng::FieldVisitor&)>& fields) override {
        const json* j = Find(n);
        if (!j) return;
        if (!j->is_array()) return Bad(n, "is not a list");
        // The target list must have its final size before the loop, since the fields callback
        // addresses entries by index. An entry that isn't a record ends the loop, leaving it and
        // those after it as resize made them.
        resize(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            if (!(*j)[i].is_object()) return Bad(n, "holds something other than records");
            JsonFields inner((*j)[i], path_ + "." + std::string(n) + "[" + std::to_string(i) + "]",
                             problems_);
            fields(i, inner);
            inner.ReportUnknown();
        }
    }

private:
    // Every read goes through here, because asking for a key is what marks it as known. The mark
    // is made even when the key is absent; a null result then means "keep the default" and isn't a
    // problem.
    const json* Find(std::string_view n) {
        const std::string key(n);
        seen_.insert(key);
        auto it = fields_.find(key);
        return it == fields_.end() ? nullptr : &*it;
    }
    void Bad(std::string_view n, const char* what) {
        problems_.push_back(path_ + "." + std::string(n) + " " + what);
    }
    // Reported only when the template really holds the key, so a component with such fields still
    // loads if they are left out.
    void Unsupported(std::string_view n) {
        if (Find(n)) Bad(n, "is of a kind this loader does not read");
    }
    template <class T> void Read(std::string_view n, T& v, bool (json::*is)() const noexcept) {
        const json* j = Find(n);
        if (!j) return;
        // The kind is checked before get, which would throw on a mismatch such as a string for a
        // number.
        if (!(j->*is)()) return Bad(n, "has the wrong kind of value");
        v = j->get<T>();
    }
    template <class T> void List(std::string_view n, std::vector<T>& v, bool (json::*is)() const noexcept) {
        const json* j = Find(n);
        if (!j) return;
        if (!j->is_array()) return Bad(n, "is not a list");
        // The JSON list replaces the defaults instead of adding to them. A wrong element stops the
        // reading but keeps those before it: [1, "a", 3] leaves just 1 in an integer list.
        v.clear();
        for (const json& e : *j) {
            if (!(e.*is)()) return Bad(n, "holds a value of the wrong kind");
            v.push_back(e.get<T>());
        }
    }
    // Writes through a pointer to the first component, relying on glm storing x, y, z and w next
    // to each other. False means either absent or malformed, but only the malformed case adds a
    // problem.
    bool Vector(std::string_view n, float* out, int count) {
        const json* j = Find(n);
        if (!j) return false;
        if (!j->is_array() || static_cast<int>(j->size()) != count) {
            Bad(n, "is not a list of numbers of the right length");
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!(*j)[static_cast<size_t>(i)].is_number()) {
                Bad(n, "holds something other than numbers");
                return false;
            }
            out[i] = (*j)[static_cast<size_t>(i)].get<float>();
        }
        return true;
    }

    const json& fields_;
    std::string path_;
    std::vector<std::string>& problems_;
    std::set<std::string> seen_;
};

// The keys Build understands. One added to Build must be added here too, or it is reported as
// unknown even though it is read.
const std::set<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                                           "rotation", "scale", "components", "children"};

// Unlike JsonFields::Vector, an absent key counts as success and leaves the default; false is kept
// for a malformed value.
bool Vec3(const json& o, const char* key, glm::vec3& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[static_cast<int>(i)] = (*it)[i].get<float>();
    }
    return true;
}

// Returns null only when the JSON value isn't an object; other problems still give an object. The
// path joins the names from the root down, such as "Reef/Crab", and prefixes each message.
eng::GameObject* Build(eng::Engine& engine, const eng::ComponentRegistry& registry, const json& o,
                       const std::string& parentPath, std::vector<std::string>& problems) {
    if (!o.is_object()) {
        problems.push_back(parentPath + ": an object must be a JSON object");
        return nullptr;
    }
    const std::string name = o.value("name", std::string("Object"));
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (const auto& [key, value] : o.items())
        if (!kObjectKeys.count(key)) problems.push_back(path + ": unknown key " + key);
    eng::GameObject* obj = engine.CreateDetached(name);
    if (o.contains("tag")) obj->SetTag(o.value("tag", std::string("Untagged")));
    if (o.contains("layer")) obj->SetLayer(o.value("layer", 0));
    if (o.contains("active")) obj->SetActive(o.value("active", true));
    glm::vec3 euler(0.0f);
    // The checks stop at the first malformed vector, so an object adds at most one such message,
    // and the vectors after it aren't read.
    if (!Vec3(o, "position", obj->localPosition) || !Vec3(o, "rotation", euler) ||
        !Vec3(o, "scale", obj->localScale))
        problems.push_back(path + ": position, rotation and scale must be [x, y, z]");
    obj->localRotation = eng::EulerDegrees(euler);
    if (auto it = o.find("components"); it != o.end())
        for (const json& c : *it) {
            const std::string type = c.value("type", std::string());
            eng::Component* comp = registry.Add(*obj, type);
            // Without a component there is nothing to name the fields, so only the type is
            // reported and the next component is tried.
            if (!comp) {
                problems.push_back(path + ": unknown component type '" + type + "'");
                continue;
            }
            // A component without "fields" is still visited, against an empty record, and keeps
            // its defaults.
            static const json empty = json::object();
            auto f = c.find("fields");
            JsonFields reader(f != c.end() ? *f : empty, path + " (" + type + ")", problems);
            comp->Fields(reader);
            reader.ReportUnknown();
        }
    if (auto it = o.find("children"); it != o.end())
        for (const json& child : *it)
            if (eng::GameObject* c = Build(engine, registry, child, path, problems)) c->SetParent(obj, false);
    return obj;
}

} // namespace

TemplateLoad LoadTemplate(eng::Engine& engine, const eng::ComponentRegistry& registry,
                          const std::string& file) {
    TemplateLoad out;
    std::ifstream in(file);
    if (!in) {
        out.problems.push_back(file + ": cannot be opened");
        return out;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
    const json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        out.problems.push_back(file + ": is not valid JSON");
        return out;
    }
    out.root = Build(engine, registry, doc, "", out.problems);
    // Spawning waits until the tree is complete, with all components filled and children attached.
    // It happens even when problems were found, so a caller has to look at the list as well as the
    // root.
    if (out.root) engine.Spawn(out.root);
    return out;
}

} // namespace testsupport
