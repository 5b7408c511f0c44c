/*
 * Draws four ImGui windows over the running game: the scene tree, the selected object, frame
 * figures and stored preferences. Tree and Details are linked by selected_, a handle that a click
 * in the tree sets and Details resolves again on each draw. Edits go straight to the live engine
 * objects. Draw has to run between ImGui's NewFrame and Render.
 */
#include "app/desktop/Inspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/desktop/FrameProfile.h"
#include "app/desktop/ImGuiFieldVisitor.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiModelView.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace app::desktop {

void Inspector::Draw(eng::Engine& engine, const InspectorContext& context) {
    if (!visible) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // At most 45% of the display, so the left and right columns do not overlap: 243 on a display
    // 540 wide, 380 on one 1280 wide.
    const float width = std::min(380.0f, display.x * 0.45f);

    // FirstUseEver applies only while ImGui has no stored placement for the window, so one the
    // user has moved stays put.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, display.y * 0.45f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Scene")) {
        for (eng::GameObject* root : engine.Roots())
            Tree(*root);
    }
    // End is due even when Begin returned false for a collapsed window, so it stands outside the
    // test.
    ImGui::End();

    // On a display 960 high, Scene ends at 440, and this window runs from 448 to 952, leaving gaps
    // of 8.
    ImGui::SetNextWindowPos(ImVec2(8, display.y * 0.45f + 16), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, display.y * 0.55f - 24), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Object")) Details(engine);
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(display.x - width - 8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, display.y * 0.5f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Frame")) {
        const FrameProfile& p = context.profile;
        const float mean = p.MeanMs();
        // The rate comes from the mean, not the last frame, so it is steadier: 20 ms gives 50 fps.
        // A mean of zero shows 0 instead of dividing by it.
        ImGui::Text("frame %.2f ms, mean %.2f ms (%.0f fps)", p.frameMs, mean,
                    mean > 0 ? 1000.0f / mean : 0.0f);
        // Unrolls the ring buffer, starting at p.next and wrapping round: with next at 3, slots 3,
        // 4 and so on come first and 0, 1, 2 last.
        float ordered[FrameProfile::kHistory];
        for (int i = 0; i < FrameProfile::kHistory; ++i)
            ordered[i] = p.history[static_cast<size_t>((p.next + i) % FrameProfile::kHistory)];
        // The fixed range of 0 to 50 ms keeps the graph's height comparable from frame to frame.
        // "##" hides the label but still gives the plot an ID.
        ImGui::PlotLines("##frames", ordered, FrameProfile::kHistory, 0, nullptr, 0.0f, 50.0f,
                         ImVec2(-1, 40));
        ImGui::Text("physics %.2f ms in %d steps", p.physicsMs, p.physicsSteps);
        ImGui::Text("update %.2f ms, render %.2f ms", p.updateMs, p.renderMs);
        ImGui::Text("%d objects, %d meshes, %d draw calls", context.render.objects, context.render.meshes,
                    context.render.drawCalls);
        ImGui::Text("UI: %d images, %d labels", context.ui.images, context.ui.labels);
        // A reference, so that the time scale widget below changes the engine's own value.
        eng::Time& t = engine.GetTime();
        ImGui::Text("game time %.2f s, frame %llu", t.time, static_cast<unsigned long long>(t.frame));
        // The limits hold for dragging; a number typed after Ctrl+click can go beyond them.
        ImGui::DragFloat("time scale", &t.scale, 0.01f, 0.0f, 10.0f);
        ImGui::TextWrapped("%s; audio %s", context.renderer.c_str(), context.audioOpen ? "on" : "silent");
        // The pointer line is left out when the engine holds no Input state.
        if (const auto* input = engine.FindState<eng::Input>()) {
            const glm::vec2 p = input->PointerPosition();
            ImGui::Text("pointer %d at (%.0f, %.0f)%s, %zu touches; screen %dx%d", input->PrimaryPointerId(),
                        p.x, p.y, input->PointerHeld() ? " held" : "", input->Touches().size(),
                        input->ScreenSize().x, input->ScreenSize().y);
        }
    }
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(display.x - width - 8, display.y * 0.5f + 16), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, display.y * 0.5f - 24), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Preferences")) {
        const auto entries = engine.GetPrefs().Entries();
        ImGui::Text("%zu keys", entries.size());
        // Unlike End, EndTable may be called only if BeginTable returned true.
        if (ImGui::BeginTable("prefs", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_Resizable)) {
            ImGui::TableSetupColumn("key");
            ImGui::TableSetupColumn("kind", ImGuiTableColumnFlags_WidthFixed, 44);
            ImGui::TableSetupColumn("value");
            ImGui::TableHeadersRow();
            for (const eng::PrefEntry& e : entries) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(e.key.c_str());
                ImGui::TableNextColumn();
                // Indexed by Kind(), so the order here must match that enum; a new kind needs an
                // entry here and a branch below.
                static const char* kinds[] = {"int", "float", "text"};
                ImGui::TextUnformatted(kinds[static_cast<int>(e.Kind())]);
                ImGui::TableNextColumn();
                if (auto* i = std::get_if<int32_t>(&e.value))
                    ImGui::Text("%d", *i);
                else if (auto* f = std::get_if<float>(&e.value))
                    ImGui::Text("%g", static_cast<double>(*f));
                else
                    ImGui::TextWrapped("%s", std::get<std::string>(e.value).c_str());
            }
            ImGui::EndTable();
        }
    }
    ImGui::End();
}

// Draws one object and, while its node is open, its children by recursion.
void Inspector::Tree(eng::GameObject& object) {
    // Opening on the arrow leaves a single click on the name free for selecting.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.Children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (object.GetHandle() == selected_) flags |= ImGuiTreeNodeFlags_Selected;
    const bool inactive = !object.ActiveInHierarchy();
    if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The label is just the object's name, so siblings of the same name would share an ID, and
    // with it their open state, without this.
    ImGui::PushID(static_cast<int>(object.GetHandle().index));
    const bool open = ImGui::TreeNodeEx(object.Name().c_str(), flags);
    // Asks about the item drawn last, so it must directly follow TreeNodeEx. A click that opened
    // or closed the node does not select it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = object.GetHandle();
    // Popped before the children are drawn, so each picks its own colour.
    if (inactive) ImGui::PopStyleColor();
    if (open) {
        for (eng::GameObject* child : object.Children())
            Tree(*child);
        // Leaves report themselves as open too, so they also get their TreePop.
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::Details(eng::Engine& engine) {
    // An empty selection, an object that no longer resolves and a handle to something else all end
    // as null here and show the hint.
    auto* object = dynamic_cast<eng::GameObject*>(engine.Resolve(selected_));
    if (!object) {
        ImGui::TextDisabled("select an object in the scene tree");
        return;
    }
    ImGui::Text("%s", object->Path().c_str());
    // ImGui edits local copies here, and a setter is called only when its widget reports a change,
    // so drawing alone leaves the object untouched.
    bool active = object->ActiveSelf();
    if (ImGui::Checkbox("active", &active)) object->SetActive(active);
    ImGui::SameLine();
    ImGui::Text("tag %s, layer %d", object->Tag().c_str(), object->Layer());
    glm::vec3 position = object->LocalPosition();
    if (ImGui::DragFloat3("position", &position.x, 0.05f)) object->SetLocalPosition(position);
    // Converted from the quaternion on each draw, so the angles shown after an edit may be another
    // way of writing the same rotation.
    glm::vec3 euler = eng::ToEulerDegrees(object->LocalRotation());
    if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) object->SetLocalRotation(eng::EulerDegrees(euler));
    glm::vec3 scale = object->LocalScale();
    if (ImGui::DragFloat3("scale", &scale.x, 0.02f)) object->SetLocalScale(scale);
    ImGuiFieldVisitor visitor(engine);
    int index = 0;
    for (const auto& c : object->Components()) {
        if (c->IsDestroyed()) continue;
        // Keeps apart two components of the same type, and the "enabled" boxes and equal field
        // names of different ones, as a collapsing header opens no ID scope of its own. Destroyed
        // components take no number.
        ImGui::PushID(index++);
        const std::string header(c->TypeName());
        if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = c->Enabled();
            if (ImGui::Checkbox("enabled", &enabled)) c->SetEnabled(enabled);
            // Edits land in the component during this call. The visitor's Changed flag is not read
            // here.
            c->Fields(visitor);
        }
        ImGui::PopID();
    }
}

} // namespace app::desktop
