/*
 * Draws a component with many kinds of field through the ImGui visitor, without a window or a
 * renderer, and checks that drawing has no side effects on ImGui's stacks or on the data. Three
 * frames are run: the first with the tree nodes closed, the later ones with the nodes forced open
 * through ImGui's state storage. The growth in drawn height between the first and the last frame
 * proves that the nested fields were really visited.
 */
#include <gtest/gtest.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "app/desktop/ImGuiFieldVisitor.h"
#include "engine/core/Engine.h"
#include "engine/math/Curve.h"
#include "engine/render/MeshRenderer.h"

using namespace eng;

namespace {

// A component with a field of every kind the inspector shows.
struct EveryKind : Component {
    // This is not a component; its own Fields method is what lets the visitor show it nested and
    // as a list element.
    struct Entry {
        std::string name = "a";
        float weight = 1;
        void Fields(FieldVisitor& v) {
            v.Field("Name", name);
            v.Field("Weight", weight);
        }
    };
    bool flag = true;
    int32_t count = 3;
    float speed = 1.5f;
    std::string text = "hello";
    glm::vec2 v2{1, 2};
    glm::vec3 v3{1, 2, 3};
    glm::vec4 colour{1, 0, 0, 1};
    glm::quat turn{1, 0, 0, 0};
    Curve curve = Curve::Linear(0, 0, 1, 1);
    std::vector<int32_t> ints{1, 2};
    std::vector<float> floats{0.5f};
    std::vector<std::string> names{"x"};
    std::vector<glm::vec3> points{{0, 0, 0}};
    PrimitiveShape shape = PrimitiveShape::Sphere;
    Ref<GameObject> target;
    // The number of elements is part of the node label, so it must agree with "Targets [2]" in
    // OpenNodes; the same holds for the other vectors.
    std::vector<Ref<GameObject>> targets{{}, {}};
    Asset* asset = nullptr;
    Entry entry;
    std::vector<Entry> entries{{}, {}};

    void Fields(FieldVisitor& v) override {
        v.Field("Flag", flag);
        v.Field("Count", count);
        v.Field("Speed", speed);
        v.Field("Text", text);
        v.Field("V2", v2);
        v.Field("V3", v3);
        v.Field("Colour", colour);
        v.Field("Turn", turn);
        v.Field("Curve", curve);
        v.Field("Ints", ints);
        v.Field("Floats", floats);
        v.Field("Names", names);
        v.Field("Points", points);
        v.Enum("Shape", shape, kPrimitiveShapeNames);
        FieldRef(v, "Target", target);
        FieldRefList(v, "Targets", targets);
        v.AssetReference("Asset", AssetSlot{asset, [](Asset&) { return true; }, "Asset"});
        v.Nested("Entry", entry);
        v.List("Entries", entries);
    }
};

// Marks tree nodes open as if clicked, so the next frame shows what is inside them.
void OpenNodes() {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // ImGui hashes a label together with the current ID stack. The labels must therefore match the
    // drawn ones exactly, counts included, and this must run inside the window at the level where
    // the fields are drawn. A label that differs leaves its node closed.
    for (const char* node : {"Entry", "Ints [2]", "Floats [1]", "Names [1]", "Points [1]", "Targets [2]"})
        storage->SetInt(ImGui::GetID(node), 1);
    const ImGuiID list = ImGui::GetID("Entries [2]");
    storage->SetInt(list, 1);
    // Makes the list's ID the seed for what follows, just as an open tree node does for its
    // children.
    ImGui::PushOverrideID(list);
    for (int i = 0; i < 2; ++i) {
        ImGui::PushID(i);
        // An element's node ID is built from the list, the pushed index and then the index as
        // text, so element 1 needs both PushID(1) and the label "1".
        storage->SetInt(ImGui::GetID(std::to_string(i).c_str()), 1);
        ImGui::PopID();
    }
    ImGui::PopID();
}

} // namespace

TEST(InspectorFields, EveryFieldKindShowsWithoutUnbalancingTheWidgetStacks) {
    Engine engine;
    GameObject* o = engine.CreateObject("o");
    auto* c = o->AddComponent<EveryKind>();
    // One reference is filled while those in targets are empty, so both looks are drawn.
    c->target = o;

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from reading or writing a settings file.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // NewFrame needs a built font atlas, and with no render backend this call builds it. The
    // pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    float heights[3] = {};
    for (int frame = 0; frame < 3; ++frame) {
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(700, 2000));
        ImGui::Begin("fields");
        // The state storage belongs to the current window, so nodes can be opened only after
        // Begin.
        if (frame > 0) OpenNodes();
        // Both depths are taken just before the visit, so a push without its pop, or the reverse,
        // shows as a difference afterwards.
        const int ids = ImGui::GetCurrentWindow()->IDStack.Size;
        const int depth = ImGui::GetCurrentWindow()->DC.TreeDepth;
        app::desktop::ImGuiFieldVisitor visitor(engine);
        c->Fields(visitor);
        EXPECT_EQ(ImGui::GetCurrentWindow()->IDStack.Size, ids);
        EXPECT_EQ(ImGui::GetCurrentWindow()->DC.TreeDepth, depth);
        EXPECT_FALSE(visitor.Changed());
        // The cursor's y after the last field measures how many rows were drawn; it has to be read
        // before End closes the window.
        heights[frame] = ImGui::GetCurrentWindow()->DC.CursorPos.y;
        ImGui::End();
        ImGui::Render();
    }
    ImGui::DestroyContext();
    // Opening the nodes showed the nested fields: about a dozen more rows.
    EXPECT_GT(heights[2], heights[0] + 200.0f) << heights[0] << " " << heights[2];
    // Without any user input, drawing must not write a value back.
    EXPECT_EQ(c->count, 3);
    EXPECT_EQ(c->text, "hello");
}
