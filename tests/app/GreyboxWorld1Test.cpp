/*
 * Loads the shipped greybox_world1 template into a fresh engine and inspects the live result:
 * objects by path, colliders, rays dropped from above, the main camera and rendered images. The
 * fixture's SetUp does the loading, and its small lookup helpers turn a missing object into a null
 * that a test can assert on. gtest builds a new fixture for each test, so the engine and the root
 * object are shared within one test but not between them. That is why the rendering test can move
 * the camera rig without disturbing the others.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "app/Registrations.h"
#include "app/desktop/Desktop.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

using namespace eng;

namespace {

// The world-1 greybox as the game builds it: every type registered, the shipped content mounted,
// the template made live through the content loader.
class GreyboxWorld1 : public ::testing::Test {
protected:
    void SetUp() override {
        // Types are registered before content is mounted and instantiated, so the loader works on
        // an engine that already knows the components.
        app::RegisterAll(engine);
        auto& library = engine.State<ContentLibrary>();
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(library.Mount(RK_TEST_CONTENT_DIR));
        // The result may be null; the tests find that out through root or through Find.
        root = library.Instantiate("greybox_world1");
    }
    GameObject* Find(const char* path) const { return root ? root->FindChild(path) : nullptr; }
    // Null means either that the object is missing or that it has no box collider.
    const BoxCollider* Box(const char* path) const {
        GameObject* o = Find(path);
        return o ? o->GetComponent<BoxCollider>() : nullptr;
    }
    // What a figure falling from above at (x, z) lands on: the first solid collider below.
    std::optional<RaycastHit> Below(float x, float z) {
        // The ray starts at height 40 and is 100 long, so it covers heights from 40 down to -60.
        return engine.State<PhysicsWorld>().Raycast(glm::vec3(x, 40.0f, z), glm::vec3(0, -1, 0), 100.0f);
    }

    Engine engine;
    GameObject* root = nullptr;
};

} // namespace

TEST_F(GreyboxWorld1, LoadsThroughTheContentLoaderWithoutReports) {
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Greybox_World1");
    // Each reported line becomes its own failure, so one run shows the whole report.
    for (const std::string& line : engine.State<ContentLibrary>().Report().Lines())
        ADD_FAILURE() << line;
    // Every collider of the template takes part in the physics world.
    const size_t colliders = engine.FindObjectsOfType<BoxCollider>().size();
    // Without this lower bound an empty scene would pass the comparison below as 0 == 0.
    EXPECT_GE(colliders, 10u);
    EXPECT_EQ(engine.State<PhysicsWorld>().Colliders().size(), colliders);
}

TEST_F(GreyboxWorld1, TheMainCameraLooksDownAtThePlayerStart) {
    Camera* camera = Camera::Main(engine);
    ASSERT_NE(camera, nullptr);
    const glm::vec3 fwd = camera->Object().Forward();
    // For a unit vector, a y between -0.9 and -0.5 is a downward tilt of about 30 to 64 degrees.
    EXPECT_LT(fwd.y, -0.5f);
    EXPECT_GT(fwd.y, -0.9f);
    EXPECT_GT(fwd.z, 0.3f) << "the camera looks north over the shop, with the sea behind it";
    const glm::vec2 centre = camera->ScreenSize() * 0.5f;
    const Ray ray = camera->ScreenPointToRay(centre);
    // Solves origin.y + t * direction.y = 0 for t: from height 10 with a direction y of -0.5, t is
    // 20. The result is the point at height zero under the middle of the screen.
    const glm::vec3 ground = ray.GetPoint(-ray.origin.y / ray.direction.y);
    ASSERT_NE(Find("PlayerStart"), nullptr);
    // The distance is three-dimensional, so the start's height above the ground counts as well.
    EXPECT_LT(glm::distance(ground, Find("PlayerStart")->Position()), 3.0f);

    int directional = 0;
    for (Light* l : engine.FindObjectsOfType<Light>())
        directional += l->type == LightType::Directional;
    EXPECT_EQ(directional, 1);
}

TEST_F(GreyboxWorld1, LandShopAndPierCanBeWalkedAndTheSeaCannot) {
    ASSERT_NE(Find("PlayerStart"), nullptr);
    const glm::vec3 start = Find("PlayerStart")->Position();
    struct Spot {
        const char* what;
        float x, z;
        bool walkable;
    };
    // The first spot follows the PlayerStart object when the template moves it; the others are
    // fixed world coordinates that must be kept in step with the layout.
    const Spot spots[] = {
        {"player start on the beach", start.x, start.z, true},
        {"the shop floor", 0, 26, true},
        {"the cashier spot", 8.5f, 19.4f, true},
        {"the pier's far end", 18, -44, true},
        {"the fenced fish area", -10, -42, false},
        {"open sea", 0, -70, false},
    };
    for (const Spot& s : spots) {
        const std::optional<RaycastHit> hit = Below(s.x, s.z);
        ASSERT_TRUE(hit) << s.what << " has nothing under it";
        // The topmost solid collider decides: a walkable floor underneath a blocking one counts as
        // not walkable.
        EXPECT_EQ(hit->collider->walkable, s.walkable)
            << s.what << " lands on " << hit->collider->Object().Name();
        // Ground, beach, floor and deck tops are where a figure stands: no higher than a step apart.
        if (s.walkable) {
            // The small negative margin absorbs rounding on a surface that lies at height zero.
            EXPECT_GE(hit->point.y, -0.01f) << s.what;
            EXPECT_LE(hit->point.y, 0.5f) << s.what;
        }
    }
    // The navigation mesh is built from exactly the walkable colliders.
    for (Collider* c : engine.State<PhysicsWorld>().WalkableColliders())
        EXPECT_FALSE(c->isTrigger) << c->Object().Name();
}

TEST_F(GreyboxWorld1, TheSeaHasTranslucentWaterAFencedAreaAndThePierReachesIt) {
    GameObject* water = Find("Sea/WaterSurface");
    ASSERT_NE(water, nullptr);
    auto* surface = water->GetComponent<MeshRenderer>();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->IsTransparent());
    ASSERT_NE(Box("Sea/WaterSurface"), nullptr);
    EXPECT_FALSE(Box("Sea/WaterSurface")->isTrigger) << "figures swim on a solid surface";
    const float waterLevel = water->Position().y;

    const BoxCollider* volume = Box("FishArea_1/SwimVolume");
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    const Aabb swim = volume->Bounds();
    EXPECT_LE(swim.max.y, waterLevel + 0.01f);
    EXPECT_GT(Find("FishArea_1/Fence")->Children().size(), 20u);
    // A ray that counts triggers meets the swim volume inside the fence.
    const auto inFence = engine.State<PhysicsWorld>().Raycast(glm::vec3(-10, 40, -42), glm::vec3(0, -1, 0),
                                                              100.0f, kAllLayers, true);
    ASSERT_TRUE(inFence);
    // Either the ray meets the volume itself or something solid stops it at or above the volume's
    // top, such as the water surface. Only a hit lower down fails.
    EXPECT_TRUE(inFence->collider == volume || inFence->point.y >= swim.max.y - 0.01f);

    ASSERT_NE(Box("Pier/Deck"), nullptr);
    const Aabb deck = Box("Pier/Deck")->Bounds();
    // Smaller z lies further out to sea, so the deck's far edge must have a lower z than the
    // shoreward edge of the swim volume.
    EXPECT_LT(deck.min.z, swim.max.z) << "the pier reaches past the fence line";
    EXPECT_GT(deck.max.y, waterLevel);

    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(Find(("ShopFloor/Tanks/TankSpot_" + std::to_string(i)).c_str()), nullptr) << i;
    EXPECT_NE(Find("ShopFloor/CashierDesk"), nullptr);
}

TEST_F(GreyboxWorld1, RendersAsALitSceneFromTheGameCameraAndFromAbove) {
    ASSERT_NE(root, nullptr);
    const auto shot = app::desktop::RenderOffscreen(engine, 3, 540, 960);
    // A machine without a GL context skips the test. The second render below must succeed, because
    // by then a context has been shown to work.
    if (!shot.ok) GTEST_SKIP() << "no GL context: " << shot.error;
    app::desktop::WritePng(shot.image, RK_TEST_BINARY_DIR "/greybox_world1.png");
    // This is the middle pixel of the 540x960 image.
    const glm::u8vec4 centre = shot.image.At(270, 480);
    const glm::u8vec4 sky(0x9E, 0xD3, 0xF0, 255);
    EXPECT_NE(centre, sky) << "the camera should look at the beach, not the sky";

    // From high above the middle of the world, for a look at the whole layout.
    GameObject* rig = Find("CameraRig");
    ASSERT_NE(rig, nullptr);
    rig->SetLocalPosition({0, 0, -20});
    GameObject* cam = rig->FindChild("Main Camera");
    // The camera is a child of the rig, so this offset is relative to the rig position set above.
    cam->SetLocalPosition({0, 62, -48});
    cam->SetLocalRotation(EulerDegrees({48, 0, 0}));
    const auto overview = app::desktop::RenderOffscreen(engine, 2, 1280, 720);
    ASSERT_TRUE(overview.ok) << overview.error;
    app::desktop::WritePng(overview.image, RK_TEST_BINARY_DIR "/greybox_world1_overview.png");
    std::set<uint32_t> colours;
    // Sampling every fourth pixel both ways reads 320 x 180 = 57600 pixels.
    for (int y = 0; y < overview.image.height; y += 4)
        for (int x = 0; x < overview.image.width; x += 4) {
            const glm::u8vec4 c = overview.image.At(x, y);
            // Keeps the top five bits of each channel and packs them into 15 bits, so near shades
            // merge: red values 0x98 to 0x9F all become 19.
            colours.insert((c.x >> 3) << 10 | (c.y >> 3) << 5 | (c.z >> 3));
        }
    EXPECT_GE(colours.size(), 40u);
}
