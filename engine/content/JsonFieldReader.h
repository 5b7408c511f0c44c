// Reads a JSON object into a component's or asset's fields. A member of the wrong kind is reported
// and the field keeps its value; members no field asked for are reported by ReportUnknown().
// Object references are deferred to a ReferenceResolver (they may point at objects built later);
// asset references are looked up at once.
#pragma once
#include <set>
#include <string>

#include "engine/content/Json.h"
#include "engine/content/ReferenceResolver.h"
#include "engine/core/Fields.h"

namespace eng {

class AssetStore;
class ContentReport;

struct ReadContext {
    ContentReport& report;
    std::string file;                      // as shown in reports
    const AssetStore* assets = nullptr;    // none: asset references are reported
    ReferenceResolver* resolver = nullptr; // none: object references are not allowed here
    bool allowHandles = false;             // copies keep references that lead out of the copied tree
    GameObject* referrer = nullptr;        // whose fields are read: where "../Icon" starts
};

class JsonFieldReader final : public FieldVisitor {
public:
    // `object` must outlive the reader; `path` is the JSON path of `object` in its file.
    JsonFieldReader(ReadContext& context, const Json& object, std::string path);

    // Reports every member that no field asked for.
    void ReportUnknown();
    // Runs `check` once the file's references are resolved; a non-empty result is reported
    // against `field`.
    void AddCheck(std::string_view field, ReferenceResolver::Check check);
    const ReadContext& Context() const { return context_; }

    void Value(std::string_view name, bool& v) override;
    void Value(std::string_view name, int32_t& v) override;
    void Value(std::string_view name, float& v) override;
    void Value(std::string_view name, std::string& v) override;
    void Value(std::string_view name, glm::vec2& v) override;
    void Value(std::string_view name, glm::vec3& v) override;
    void Value(std::string_view name, glm::vec4& v) override;
    void Value(std::string_view name, glm::quat& v) override;
    void Value(std::string_view name, Curve& v) override;
    void Value(std::string_view name, std::vector<int32_t>& v) override;
    void Value(std::string_view name, std::vector<float>& v) override;
    void Value(std::string_view name, std::vector<std::string>& v) override;
    void Value(std::string_view name, std::vector<glm::vec3>& v) override;
    void Scalar(std::string_view name, FieldScalar& v) override;
    void EnumValue(std::string_view name, int32_t& v, std::span<const std::string_view> names) override;
    void Reference(std::string_view name, RefSlot slot) override;
    void ReferenceList(std::string_view name, size_t size, const std::function<void(size_t)>& resize,
                       const std::function<RefSlot(size_t)>& slot) override;
    void AssetReference(std::string_view name, AssetSlot slot) override;
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override;
    void RecordList(std::string_view name, size_t size, const std::function<void(size_t)>& resize,
                    const std::function<void(size_t, FieldVisitor&)>& fields) override;

private:
    struct Bare {};
    // A list element that is not an object: its one field, named "", is the element itself.
    JsonFieldReader(ReadContext& context, const Json& element, std::string path, Bare);

    const Json* Take(std::string_view name);
    std::string PathOf(std::string_view name) const;
    void Report(const std::string& path, std::string_view message);
    // One value: converted when present, else reported with `expected` (the field keeps its value).
    template <class T, class Convert>
    void ReadOne(std::string_view name, T& v, Convert convert, std::string_view expected);
    template <class T, class Convert>
    void ReadList(std::string_view name, std::vector<T>& v, Convert convert, std::string_view expected);
    void ReadReference(const Json& j, const std::string& path, const RefSlot& slot);

    ReadContext& context_;
    const Json& json_;
    std::string path_;
    bool bare_ = false;
    std::set<std::string, std::less<>> taken_;
};

} // namespace eng
