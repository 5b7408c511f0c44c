// Writes fields into a JSON object in the form JsonFieldReader reads, for copies and dumps.
// How a reference is written is up to the caller (a path inside the tree being written, or a
// handle kept as it is); an empty or destroyed reference is written as null.
#pragma once
#include <functional>

#include "engine/content/Json.h"
#include "engine/core/Fields.h"

namespace eng {

class JsonFieldWriter final : public FieldVisitor {
public:
    using RefEncoder = std::function<Json(Handle)>;

    // Members are added to `out`, which becomes an object. Without an encoder references are null.
    explicit JsonFieldWriter(Json& out, RefEncoder encoder = {});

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
    Json& Member(std::string_view name);
    Json EncodeRef(Handle h) const;

    Json& out_;
    RefEncoder encoder_;
};

} // namespace eng
