#include <gtest/gtest.h>

#include "app/desktop/Desktop.h"
#include "app/support/ColliderStandIn.h"
#include "app/support/TemplateJson.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"

using namespace eng;
using testsupport::BoxColliderStandIn;

namespace {

struct WorldBox {
    glm::vec3 min, max;
};

WorldBox BoxOf(const BoxColliderStandIn& c) {
    const glm::mat4 m = c.Object().LocalToWorld();
    const glm::vec3 centre = c.Object().TransformPoint(c.center);
    glm::vec3 half(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        half += glm::abs(glm::vec3(m[axis])) * (c.size[axis] * 0.5f);
    return {centre - half, centre + half};
}

class GreyboxWorld1 : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registry = engine.State<ComponentRegistry>();
        RegisterRenderComponents(registry);
        registry.Register<BoxColliderStandIn>("BoxCollider");
        load =
            testsupport::LoadTemplate(engine, registry, RK_TEST_CONTENT_DIR "/templates/greybox_world1.json");
        engine.State<Screen>() = Screen{1080, 1920};
    }
    GameObject* Find(const char* path) const { return load.root ? load.root->FindChild(path) : nullptr; }
    // The walkable collider whose top is under (x, z), if any.
    const BoxColliderStandIn* WalkableUnder(float x, float z) const {
        for (auto* c : engine.FindObjectsOfType<BoxColliderStandIn>()) {
            const WorldBox b = BoxOf(*c);
            if (c->walkable && !c->isTrigger && x >= b.min.x && x <= b.max.x && z >= b.min.z && z <= b.max.z)
                return c;
        }
        return nullptr;
    }

    Engine engine;
    testsupport::TemplateLoad load;
};

} // namespace

TEST_F(GreyboxWorld1, LoadsWithEveryTypeAndFieldKnown) {
    ASSERT_NE(load.root, nullptr);
    for (const std::string& p : load.problems)
        ADD_FAILURE() << p;
}

TEST_F(GreyboxWorld1, TheMainCameraLooksDownAtThePlayerStart) {
    Camera* camera = Camera::Main(engine);
    ASSERT_NE(camera, nullptr);
    const glm::vec3 fwd = camera->Object().Forward();
    EXPECT_LT(fwd.y, -0.5f);
    EXPECT_GT(fwd.y, -0.9f);
    EXPECT_GT(fwd.z, 0.3f) << "the camera looks north over the shop, with the sea behind it";
    const Ray ray = camera->ScreenPointToRay({540, 960});
    const glm::vec3 ground = ray.GetPoint(-ray.origin.y / ray.direction.y);
    ASSERT_NE(Find("PlayerStart"), nullptr);
    EXPECT_LT(glm::distance(ground, Find("PlayerStart")->Position()), 3.0f);

    int directional = 0;
    for (Light* l : engine.FindObjectsOfType<Light>())
        directional += l->type == LightType::Directional;
    EXPECT_EQ(directional, 1);
}

TEST_F(GreyboxWorld1, LandShopAndPierCanBeWalkedAndTheSeaCannot) {
    const glm::vec3 start = Find("PlayerStart")->Position();
    struct Spot {
        const char* what;
        float x, z;
        bool walkable;
    };
    const Spot spots[] = {
        {"player start on the beach", start.x, start.z, true},
        {"the shop floor", 0, 26, true},
        {"the cashier spot", 8.5f, 19.4f, true},
        {"the pier's far end", 18, -44, true},
        {"the fenced fish area", -10, -42, false},
        {"open sea", 0, -70, false},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(WalkableUnder(s.x, s.z) != nullptr, s.walkable) << s.what;
    // Ground, beach, floor and deck tops are where a figure stands: no higher than a step apart.
    for (const Spot& s : spots)
        if (const auto* c = WalkableUnder(s.x, s.z)) {
            EXPECT_GE(BoxOf(*c).max.y, -0.01f) << s.what;
            EXPECT_LE(BoxOf(*c).max.y, 0.5f) << s.what;
        }
}

TEST_F(GreyboxWorld1, TheSeaHasTranslucentWaterAFencedAreaAndThePierReachesIt) {
    GameObject* water = Find("Sea/WaterSurface");
    ASSERT_NE(water, nullptr);
    auto* surface = water->GetComponent<MeshRenderer>();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->IsTransparent());
    EXPECT_FALSE(water->GetComponent<BoxColliderStandIn>()->isTrigger) << "figures swim on a solid surface";
    const float waterLevel = water->Position().y;

    GameObject* volume = Find("FishArea_1/SwimVolume");
    ASSERT_NE(volume, nullptr);
    const WorldBox swim = BoxOf(*volume->GetComponent<BoxColliderStandIn>());
    EXPECT_TRUE(volume->GetComponent<BoxColliderStandIn>()->isTrigger);
    EXPECT_LE(swim.max.y, waterLevel + 0.01f);
    EXPECT_GT(Find("FishArea_1/Fence")->Children().size(), 20u);

    const WorldBox deck = BoxOf(*Find("Pier/Deck")->GetComponent<BoxColliderStandIn>());
    EXPECT_LT(deck.min.z, swim.max.z) << "the pier reaches past the fence line";
    EXPECT_GT(deck.max.y, waterLevel);

    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(Find(("ShopFloor/Tanks/TankSpot_" + std::to_string(i)).c_str()), nullptr) << i;
    EXPECT_NE(Find("ShopFloor/CashierDesk"), nullptr);
}

TEST_F(GreyboxWorld1, RendersAsALitSceneFromTheGameCameraAndFromAbove) {
    ASSERT_NE(load.root, nullptr);
    const auto shot = app::desktop::RenderOffscreen(engine, 3, 540, 960);
    if (!shot.ok) GTEST_SKIP() << "no GL context: " << shot.error;
    app::desktop::WritePng(shot.image, RK_TEST_BINARY_DIR "/greybox_world1.png");
    const glm::u8vec4 centre = shot.image.At(270, 480);
    const glm::u8vec4 sky(0x9E, 0xD3, 0xF0, 255);
    EXPECT_NE(centre, sky) << "the camera should look at the beach, not the sky";

    // From high above the middle of the world, for a look at the whole layout.
    GameObject* rig = Find("CameraRig");
    rig->localPosition = {0, 0, -20};
    GameObject* cam = rig->FindChild("Main Camera");
    cam->localPosition = {0, 62, -48};
    cam->localRotation = EulerDegrees({48, 0, 0});
    const auto overview = app::desktop::RenderOffscreen(engine, 2, 1280, 720);
    ASSERT_TRUE(overview.ok) << overview.error;
    app::desktop::WritePng(overview.image, RK_TEST_BINARY_DIR "/greybox_world1_overview.png");
    std::set<uint32_t> colours;
    for (int y = 0; y < overview.image.height; y += 4)
        for (int x = 0; x < overview.image.width; x += 4) {
            const glm::u8vec4 c = overview.image.At(x, y);
            colours.insert((c.x >> 3) << 10 | (c.y >> 3) << 5 | (c.z >> 3));
        }
    EXPECT_GE(colours.size(), 40u);
}
