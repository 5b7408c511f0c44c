/*
 * Feeds a parsed JSON object into a walk over fields and gathers mismatches as lines of text.
 * ApplyJson opens a Reader on the root, and nested records and list elements get Readers of their
 * own with a longer path but the same problem list. A Reader notes each name it is asked for, and
 * its destructor reports the members left over, so the list is complete only once the Readers are
 * gone.
 */
#include "game/support/JsonFields.h"

#include <set>

namespace test {

namespace {
using nlohmann::json;

// Holds references to the JSON and the problem list, so both must outlive it. A field that the
// JSON does not mention keeps the value it had.
class Reader : public eng::FieldVisitor {
public:
    Reader(const json& object, std::string path, std::vector<std::string>& problems)
        : object_(object), path_(std::move(path)), problems_(problems) {}

    // Runs after the walk, when seen_ holds every name the fields asked for. A bare list element
    // that is not an object has no members to check.
    ~Reader() override {
        if (!object_.is_object()) return;
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!seen_.count(it.key())) problems_.push_back(path_ + it.key() + ": no such field");
    }

    void Value(std::string_view n, bool& v) override { Read(n, v, &json::is_boolean); }
    // An integer field refuses 3.0, while the float overload below accepts 3 as well as 3.5.
    void Value(std::string_view n, int32_t& v) override { Read(n, v, &json::is_number_integer); }
    void Value(std::string_view n, float& v) override { Read(n, v, &json::is_number); }
    void Value(std::string_view n, std::string& v) override { Read(n, v, &json::is_string); }
    void Value(std::string_view n, glm::vec2& v) override { Vec(n, &v.x, 2); }
    void Value(std::string_view n, glm::vec3& v) override { Vec(n, &v.x, 3); }
    void Value(std::string_view n, glm::vec4& v) override { Vec(n, &v.x, 4); }
    // Types passed to Skip are marked as known but not read, so they raise no complaint and their
    // value stays unchanged.
    void Value(std::string_view n, glm::quat&) override { Skip(n); }
    void Value(std::string_view n, eng::Curve&) override { Skip(n); }
    void Value(std::string_view n, std::vector<int32_t>& v) override { List(n, v, &json::is_number_integer); }
    void Value(std::string_view n, std::vector<float>& v) override { List(n, v, &json::is_number); }
    void Value(std::string_view n, std::vector<std::string>& v) override { List(n, v, &json::is_string); }
    void Value(std::string_view n, std::vector<glm::vec3>&) override { Skip(n); }
    // Stores the position of the matching name, so the second name gives 1. A number in the JSON
    // is reported, even if it would be a valid position.
    void EnumValue(std::string_view n, int32_t& v, std::span<const std::string_view> names) override {
        const json* j = Find(n);
        if (!j) return;
        if (j->is_string())
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j->get<std::string>()) {
                    v = static_cast<int32_t>(i);
                    return;
                }
        problems_.push_back(path_ + std::string(n) + ": not one of the names");
    }
    void Reference(std::string_view n, eng::RefSlot) override { Skip(n); }
    void ReferenceList(std::string_view n, size_t, const std::function<void(size_t)>&,
                       const std::function<eng::RefSlot(size_t)>&) override {
        Skip(n);
    }
    void AssetReference(std::string_view n, eng::AssetSlot) override { Skip(n); }
    void Record(std::string_view n, const std::function<void(eng::FieldVisitor&)>& fields) override {
        if (const json* j = Find(n)) {
            Reader r(*j, path_ + std::string(n) + ".", problems_);
            fields(r);
        }
    }
    void RecordList(std::string_view n, size_t, const std::function<void(size_t)>& resize,
                    const std::function<void(size_t, eng::FieldVisitor&)>& fields) override {
        const json* j = Find(n);
        if (!j) return;
        if (!j->is_array()) {
            problems_.push_back(path_ + std::string(n) + ": not a list");
            return;
        }
        // The target list takes the JSON's length before the walk, so that each index handed to
        // fields has an element behind it.
        resize(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            Reader r((*j)[i], path_ + std::string(n) + "[" + std::to_string(i) + "].", problems_);
            fields(i, r);
        }
    }

private:
    // Marks the name as seen before looking it up, so a value of the wrong kind gets its own
    // message and is not also listed as an unknown field. A null result means the caller leaves
    // its value alone.
    const json* Find(std::string_view n) {
        seen_.insert(std::string(n));
        if (n.empty() && !object_.is_object()) return &object_; // a bare list element
        if (!object_.is_object()) return nullptr;
        auto it = object_.find(std::string(n));
        return it == object_.end() ? nullptr : &*it;
    }
    void Skip(std::string_view n) { Find(n); }
    template <class T> void Read(std::string_view n, T& v, bool (json::*ok)() const noexcept) {
        const json* j = Find(n);
        if (!j) return;
        if (((*j).*ok)())
            v = j->get<T>();
        else
            problems_.push_back(path_ + std::string(n) + ": wrong kind of value");
    }
    // Replaces the old contents and drops elements of the wrong kind: [1, "x", 3] read as integers
    // gives {1, 3} and one problem.
    template <class T> void List(std::string_view n, std::vector<T>& v, bool (json::*ok)() const noexcept) {
        const json* j = Find(n);
        if (!j) return;
        v.clear();
        for (const auto& e : *j) {
            if (!(e.*ok)()) {
                problems_.push_back(path_ + std::string(n) + ": wrong kind of element");
                continue;
            }
            v.push_back(e.get<T>());
        }
    }
    void Vec(std::string_view n, float* out, size_t count) {
        const json* j = Find(n);
        if (!j) return;
        if (!j->is_array() || j->size() != count) {
            problems_.push_back(path_ + std::string(n) + ": wrong vector size");
            return;
        }
        for (size_t i = 0; i < count; ++i)
            out[i] = (*j)[i].get<float>();
    }

    const json& object_;
    std::string path_;
    std::vector<std::string>& problems_;
    std::set<std::string> seen_;
};
} // namespace

std::vector<std::string> ApplyJson(const json& object,
                                   const std::function<void(eng::FieldVisitor&)>& fields) {
    std::vector<std::string> problems;
    {
        // The inner block ends the Reader before the return. Otherwise its destructor would add
        // the leftover members after the result had already been handed out.
        Reader r(object, "", problems);
        fields(r);
    }
    return problems;
}

} // namespace test
