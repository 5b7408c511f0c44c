// Shows a component's fields as ImGui widgets; an edit writes straight back into the field.
#pragma once
#include "engine/core/Fields.h"

namespace eng {
// A forward declaration is enough, as the class holds just a reference.
class Engine;
}

namespace app::desktop {

// Meant to be passed to Fields while an ImGui window is being built. It keeps no copy of the
// fields, and the engine must outlive it.
class ImGuiFieldVisitor : public eng::FieldVisitor {
public:
    explicit ImGuiFieldVisitor(eng::Engine& engine) : engine_(engine) {}
    // True once an edit was made through this visitor, across all components it was passed to. It
    // is not reset, so tell separate passes apart with a new visitor.
    bool Changed() const { return changed_; }

    void Value(std::string_view name, bool& v) override;
    void Value(std::string_view name, int32_t& v) override;
    void Value(std::string_view name, float& v) override;
    void Value(std::string_view name, std::string& v) override;
    void Value(std::string_view name, glm::vec2& v) override;
    void Value(std::string_view name, glm::vec3& v) override;
    void Value(std::string_view name, glm::vec4& v) override;
    void Value(std::string_view name, glm::quat& v) override;
    // Plots the curve and never sets changed_.
    void Value(std::string_view name, eng::Curve& v) override;
    void Value(std::string_view name, std::vector<int32_t>& v) override;
    void Value(std::string_view name, std::vector<float>& v) override;
    void Value(std::string_view name, std::vector<std::string>& v) override;
    void Value(std::string_view name, std::vector<glm::vec3>& v) override;
    void EnumValue(std::string_view name, int32_t& v, std::span<const std::string_view> names) override;
    void Reference(std::string_view name, eng::RefSlot slot) override;
    void ReferenceList(std::string_view name, size_t size, const std::function<void(size_t)>& resize,
                       const std::function<eng::RefSlot(size_t)>& slot) override;
    void AssetReference(std::string_view name, eng::AssetSlot slot) override;
    void Record(std::string_view name, const std::function<void(eng::FieldVisitor&)>& fields) override;
    void RecordList(std::string_view name, size_t size, const std::function<void(size_t)>& resize,
                    const std::function<void(size_t, eng::FieldVisitor&)>& fields) override;

private:
    // Text for a reference's target, used for single references and lists alike.
    std::string Target(eng::Handle h) const;
    // Needed to resolve handles; the value widgets do without it.
    eng::Engine& engine_;
    // Gathered with `|=` or set to true, so a later unedited field cannot clear it.
    bool changed_ = false;
};

} // namespace app::desktop
