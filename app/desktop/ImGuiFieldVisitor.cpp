/*
 * Draws a component's fields as ImGui widgets inside whatever window is open. The caller hands the
 * visitor to a component's Fields method, which calls back with a name and a field; the editable
 * overloads change that field in place and fold the widget's result into changed_. Lists of plain
 * values share ListOf, while records hand the same visitor down to their own fields, so nested
 * edits reach the same flag. Curves, object references and assets are display only.
 */
#include "app/desktop/ImGuiFieldVisitor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/math/Curve.h"
#include "engine/math/Math.h"

namespace app::desktop {

namespace {

// ImGui wants terminated labels; field names are views into static text or content strings.
struct Label {
    // Copies the view so that c_str() is terminated. The temporary lives until the end of the full
    // expression, so the pointer stays valid for the ImGui call it is passed to, but must not be
    // kept beyond it.
    explicit Label(std::string_view n) : text(n) {}
    const char* operator()() const { return text.c_str(); }
    std::string text;
};

// Shows a list as a tree node with one `edit` widget per element and returns whether one of them
// changed. The size is part of the label and so of the ImGui ID: when "points [3]" becomes "points
// [4]", ImGui sees a new node and forgets that the old one was open.
template <class T, class F> bool ListOf(std::string_view name, std::vector<T>& v, F&& edit) {
    bool changed = false;
    const std::string label = std::string(name) + " [" + std::to_string(v.size()) + "]";
    if (ImGui::TreeNode(label.c_str())) {
        for (size_t i = 0; i < v.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            // `|=` still calls `edit` once `changed` is true. With `||` the widgets after an
            // edited element would vanish for that frame.
            changed |= edit(std::to_string(i).c_str(), v[i]);
            ImGui::PopID();
        }
        // TreePop belongs to a TreeNode that returned true; popping after a closed node would
        // unbalance ImGui's stack.
        ImGui::TreePop();
    }
    return changed;
}

} // namespace

// Looks the handle up anew on each call, so a target that no longer resolves reads "none". A
// component shows its object's path and its type name in brackets; a target of some other kind
// shows "?".
std::string ImGuiFieldVisitor::Target(eng::Handle h) const {
    eng::Handleable* target = engine_.Resolve(h);
    if (!target) return "none";
    if (auto* o = dynamic_cast<eng::GameObject*>(target)) return o->Path();
    if (auto* c = dynamic_cast<eng::Component*>(target))
        return c->Object().Path() + " (" + std::string(c->TypeName()) + ")";
    return "?";
}

void ImGuiFieldVisitor::Value(std::string_view name, bool& v) {
    changed_ |= ImGui::Checkbox(Label(name)(), &v);
}
void ImGuiFieldVisitor::Value(std::string_view name, int32_t& v) {
    // The speed is per pixel dragged: 5 pixels change the number by 1.
    changed_ |= ImGui::DragInt(Label(name)(), &v, 0.2f);
}
void ImGuiFieldVisitor::Value(std::string_view name, float& v) {
    // Equal minimum and maximum mean no limits to ImGui.
    changed_ |= ImGui::DragFloat(Label(name)(), &v, 0.02f, 0.0f, 0.0f, "%.3f");
}
void ImGuiFieldVisitor::Value(std::string_view name, std::string& v) {
    // This overload from imgui_stdlib grows the string as text is typed, so no fixed buffer is
    // needed.
    changed_ |= ImGui::InputText(Label(name)(), &v);
}
void ImGuiFieldVisitor::Value(std::string_view name, glm::vec2& v) {
    changed_ |= ImGui::DragFloat2(Label(name)(), &v.x, 0.02f);
}
void ImGuiFieldVisitor::Value(std::string_view name, glm::vec3& v) {
    // ImGui takes the address of the first component and reads the rest as an array, relying on
    // glm keeping them side by side.
    changed_ |= ImGui::DragFloat3(Label(name)(), &v.x, 0.02f);
}
// A vec4 is edited as a colour with alpha, whatever the field holds; the Float flag shows
// components as 0.0 to 1.0 instead of 0 to 255.
void ImGuiFieldVisitor::Value(std::string_view name, glm::vec4& v) {
    changed_ |=
        ImGui::ColorEdit4(Label(name)(), &v.x, ImGuiColorEditFlags_Float | ImGuiColorEditFlags_AlphaBar);
}
void ImGuiFieldVisitor::Value(std::string_view name, glm::quat& v) {
    // The angles are derived from the quaternion on each draw and written back after an edit
    // alone, so merely looking at a rotation never alters it through rounding.
    glm::vec3 euler = eng::ToEulerDegrees(v);
    if (ImGui::DragFloat3(Label(name)(), &euler.x, 0.5f)) {
        v = eng::EulerDegrees(euler);
        changed_ = true;
    }
}
void ImGuiFieldVisitor::Value(std::string_view name, eng::Curve& v) {
    // Keys().front() below needs at least one key.
    if (v.Empty()) {
        ImGui::Text("%s: empty curve", Label(name)());
        return;
    }
    float samples[48];
    const float t0 = v.Keys().front().time, t1 = v.LastTime();
    // Dividing by 47 puts the first sample on the first key and the last on the last: for keys
    // from 0 to 2 s, sample 1 is at about 0.043 s and sample 47 at 2 s. With a single key all
    // samples fall on the same time.
    for (int i = 0; i < 48; ++i)
        samples[i] = v.Evaluate(t0 + (t1 - t0) * static_cast<float>(i) / 47.0f);
    const std::string overlay = std::to_string(v.Keys().size()) + " keys, " + std::to_string(t1 - t0) + " s";
    // FLT_MAX for both limits lets ImGui fit the vertical scale to the samples.
    ImGui::PlotLines(Label(name)(), samples, 48, 0, overlay.c_str(), FLT_MAX, FLT_MAX, ImVec2(0, 40));
}
void ImGuiFieldVisitor::Value(std::string_view name, std::vector<int32_t>& v) {
    changed_ |= ListOf(name, v, [](const char* l, int32_t& x) { return ImGui::DragInt(l, &x, 0.2f); });
}
void ImGuiFieldVisitor::Value(std::string_view name, std::vector<float>& v) {
    changed_ |= ListOf(name, v, [](const char* l, float& x) { return ImGui::DragFloat(l, &x, 0.02f); });
}
void ImGuiFieldVisitor::Value(std::string_view name, std::vector<std::string>& v) {
    changed_ |= ListOf(name, v, [](const char* l, std::string& x) { return ImGui::InputText(l, &x); });
}
void ImGuiFieldVisitor::Value(std::string_view name, std::vector<glm::vec3>& v) {
    changed_ |=
        ListOf(name, v, [](const char* l, glm::vec3& x) { return ImGui::DragFloat3(l, &x.x, 0.02f); });
}

// Treats `v` as an index into `names`. A value outside them, such as 3 with three names, shows "?"
// and is kept until an option is picked.
void ImGuiFieldVisitor::EnumValue(std::string_view name, int32_t& v,
                                  std::span<const std::string_view> names) {
    const std::string current =
        v >= 0 && static_cast<size_t>(v) < names.size() ? std::string(names[static_cast<size_t>(v)]) : "?";
    if (ImGui::BeginCombo(Label(name)(), current.c_str())) {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string option(names[i]);
            // A negative `v` turns into a huge size_t here and so matches no option. Clicking the
            // option already chosen counts as a change too.
            if (ImGui::Selectable(option.c_str(), static_cast<size_t>(v) == i)) {
                v = static_cast<int32_t>(i);
                changed_ = true;
            }
        }
        ImGui::EndCombo();
    }
}

void ImGuiFieldVisitor::Reference(std::string_view name, eng::RefSlot slot) {
    ImGui::Text("%s: %s", Label(name)(), Target(slot.handle).c_str());
}

// The resize callback is left unnamed and unused, so the list's length cannot be changed from
// here.
void ImGuiFieldVisitor::ReferenceList(std::string_view name, size_t size, const std::function<void(size_t)>&,
                                      const std::function<eng::RefSlot(size_t)>& slot) {
    const std::string label = std::string(name) + " [" + std::to_string(size) + "]";
    if (!ImGui::TreeNode(label.c_str())) return;
    for (size_t i = 0; i < size; ++i)
        ImGui::Text("%zu: %s", i, Target(slot(i).handle).c_str());
    ImGui::TreePop();
}

void ImGuiFieldVisitor::AssetReference(std::string_view name, eng::AssetSlot slot) {
    ImGui::Text("%s: %s", Label(name)(), slot.asset ? slot.asset->Name().c_str() : "none");
}

void ImGuiFieldVisitor::Record(std::string_view name, const std::function<void(eng::FieldVisitor&)>& fields) {
    if (!ImGui::TreeNode(Label(name)())) return;
    // Runs only while the node is open, so a closed record's fields are not visited at all.
    fields(*this);
    ImGui::TreePop();
}

void ImGuiFieldVisitor::RecordList(std::string_view name, size_t size, const std::function<void(size_t)>&,
                                   const std::function<void(size_t, eng::FieldVisitor&)>& fields) {
    const std::string label = std::string(name) + " [" + std::to_string(size) + "]";
    if (!ImGui::TreeNode(label.c_str())) return;
    for (size_t i = 0; i < size; ++i) {
        // Pushed and popped outside the test for an open node, so the ID stack stays balanced when
        // the element is collapsed.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::TreeNode(std::to_string(i).c_str())) {
            fields(i, *this);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    ImGui::TreePop();
}

} // namespace app::desktop
