#include "game/ui/ShadowCastingManager.h"

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "tests/game/ui/VisualFixture.h"

namespace {

using test::kFrame;

// A square-view camera at the origin looking along +z with a 60 degree field of view: its side
// planes leave the origin at 30 degrees either side of +z.
class ShadowCastingManagerTest : public test::VisualFixture {
protected:
    ShadowCastingManagerTest() {
        camera = MakeCamera();
        camera->aspectOverride = 1.0f;
    }
    // A unit box (half extents 0.5) with a manager of its own.
    eng::MeshRenderer* MakeBox(glm::vec3 position) {
        eng::GameObject* o = engine.CreateObject("box");
        o->SetLocalPosition(position);
        auto* r = o->AddComponent<eng::MeshRenderer>();
        o->AddComponent<game::ShadowCastingManager>();
        return r;
    }
    // The centre x at depth `z` where a unit box's inner corner touches the right plane.
    static float EdgeAt(float z) { return 0.5f + (z + 0.5f) * std::tan(glm::radians(30.0f)); }

    eng::Camera* camera = nullptr;
};

TEST_F(ShadowCastingManagerTest, CastsOnlyWhileInsideTheSidePlanes) {
    struct Case {
        const char* name;
        glm::vec3 position;
        bool casts;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"just inside the right plane", {EdgeAt(10) - 0.05f, 0, 10}, true},
        {"just outside the right plane", {EdgeAt(10) + 0.05f, 0, 10}, false},
        {"just inside the left plane", {-(EdgeAt(10) - 0.05f), 0, 10}, true},
        {"just outside the left plane", {-(EdgeAt(10) + 0.05f), 0, 10}, false},
        {"far above the view: only the side planes count", {0, 500, 10}, true},
        {"beyond the far plane", {0, 0, 5000}, true},
    };
    std::vector<eng::MeshRenderer*> boxes;
    for (const Case& c : cases)
        boxes.push_back(MakeBox(c.position));
    engine.Step(kFrame);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->castShadows, cases[i].casts) << cases[i].name;
}

TEST_F(ShadowCastingManagerTest, FollowsTheCameraTurnedInTheSameFrame) {
    eng::MeshRenderer* box = MakeBox({EdgeAt(10) - 0.05f, 0, 10});
    float yaw = 0.0f;
    OnUpdate([&] { camera->Object().SetLocalRotation(eng::AngleAxisDegrees(yaw, {0, 1, 0})); });
    engine.Step(kFrame);
    EXPECT_TRUE(box->castShadows);
    yaw = -2.0f; // turning left moves the box out past the right plane
    engine.Step(kFrame);
    EXPECT_FALSE(box->castShadows);
    yaw = 0.0f;
    engine.Step(kFrame);
    EXPECT_TRUE(box->castShadows);
}

TEST_F(ShadowCastingManagerTest, ManagesItsChildrensRenderersWhenGivenNone) {
    eng::GameObject* root = engine.CreateObject("building");
    root->SetLocalPosition({0, 0, 10});
    auto* near = engine.CreateObject("door", root)->AddComponent<eng::MeshRenderer>();
    eng::GameObject* wing = engine.CreateObject("wing", root);
    wing->SetLocalPosition({20, 0, 0});
    auto* far = wing->AddComponent<eng::MeshRenderer>();
    root->AddComponent<game::ShadowCastingManager>();
    engine.Step(kFrame);
    EXPECT_TRUE(near->castShadows);
    EXPECT_FALSE(far->castShadows);

    engine.Destroy(&camera->Object());
    wing->SetLocalPosition({0, 0, 0});
    engine.Run(2, kFrame);
    EXPECT_FALSE(far->castShadows) << "without a camera nothing changes";
}

} // namespace
