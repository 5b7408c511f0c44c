/*
 * Checks the camera's conversions between world, viewport and screen points, its rays, frustum,
 * choice of main camera and kept matrices, mostly against values worked out by hand. The fixture
 * owns one engine per test and sets its Screen state to 1280 by 720 first, since the aspect and
 * the pixel results depend on it. Cameras are made through the fixture as components of engine
 * objects, and loops over poses destroy each camera before the next one is made. Viewport points
 * run from 0 to 1 across the view with y upwards, and their z is the depth in front of the camera.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace eng;

namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    // Each component must differ by strictly less than eps, so a NaN anywhere fails.
    if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

class CameraTest : public ::testing::Test {
protected:
    // The default tag makes the camera a candidate for Camera::Main; pass another tag for one that
    // must not be. The engine keeps the object, so callers end it with Destroy and don't delete
    // the pointer.
    Camera* MakeCamera(glm::vec3 position, glm::vec3 euler, std::string tag = "MainCamera") {
        GameObject* o = engine.CreateObject("cam");
        o->SetTag(std::move(tag));
        o->SetLocalPosition(position);
        o->SetLocalRotation(EulerDegrees(euler));
        return o->AddComponent<Camera>();
    }
    void SetUp() override { engine.State<Screen>() = Screen{1280, 720}; }
    Engine engine;
};

struct Pose {
    glm::vec3 position, euler;
    float fov;
};

// Angles and fields of view are in degrees. The last pose is pitched to 89, close to vertical but
// short of it.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, 60},
    {{0, 18, -14}, {52, 0, 0}, 40}, // the game's look-down camera
    {{5, 3, 2}, {-20, 135, 10}, 75},
    {{-40, 2, 60}, {89, 0, 0}, 30},
};

} // namespace

TEST_F(CameraTest, ViewportAndScreenConversionsRoundTrip) {
    const glm::vec3 viewports[] = {
        {0.5f, 0.5f, 10}, {0, 0, 1}, {1, 1, 50}, {0.2f, 0.9f, 0.5f}, {0.7f, 0.1f, 200}};
    for (const Pose& pose : kPoses) {
        Camera* cam = MakeCamera(pose.position, pose.euler);
        cam->fieldOfView = pose.fov;
        for (const glm::vec3& vp : viewports) {
            const glm::vec3 world = cam->ViewportToWorldPoint(vp);
            // The tolerance grows with depth but not below its base: 0.2 at depth 200, 0.001 at
            // depth 0.5. It covers x and y as well as z.
            EXPECT_TRUE(Near(cam->WorldToViewportPoint(world), vp, 1e-3f * std::max(1.0f, vp.z)));
            const glm::vec3 screen = cam->WorldToScreenPoint(world);
            // Pixels are the viewport fractions times the screen size, with the depth passed
            // through: {0.2, 0.9, 0.5} becomes {256, 648, 0.5}.
            EXPECT_TRUE(Near(screen, {vp.x * 1280, vp.y * 720, vp.z}, 0.05f * std::max(1.0f, vp.z)));
            EXPECT_TRUE(Near(cam->ScreenToWorldPoint(screen), world, 1e-3f * std::max(1.0f, vp.z)));
        }
        engine.Destroy(&cam->Object());
        // A step of no time lets the engine run a frame after the destroy request without moving
        // the clock.
        engine.Step(0.0f);
    }
}

TEST_F(CameraTest, ScreenCentreRayPointsAlongForward) {
    for (const Pose& pose : kPoses) {
        Camera* cam = MakeCamera(pose.position, pose.euler);
        // Half of 1280 by 720, the middle of the screen.
        const Ray ray = cam->ScreenPointToRay({640, 360});
        EXPECT_TRUE(Near(ray.direction, cam->Object().Forward(), 1e-4f));
        // Rays start on the near plane, not at the camera's position.
        EXPECT_TRUE(Near(ray.origin, pose.position + cam->Object().Forward() * cam->nearClip, 1e-4f));
        // A ray through any screen point passes through the world points drawn there.
        const glm::vec3 target = cam->ScreenToWorldPoint({100, 650, 30});
        const Ray through = cam->ScreenPointToRay({100, 650});
        // Distance from the origin to the target measured along the unit direction. The point at
        // that distance is the ray's closest to the target, so the check below shows how far the
        // target lies off the ray.
        const float along = glm::dot(target - through.origin, through.direction);
        EXPECT_TRUE(Near(through.GetPoint(along), target, 1e-3f));
        engine.Destroy(&cam->Object());
        engine.Step(0.0f);
    }
}

TEST_F(CameraTest, RightAndUpOfTheCameraAreRightAndUpOnScreen) {
    Camera* cam = MakeCamera({0, 18, -14}, {52, 0, 0});
    const glm::vec3 ahead = cam->Object().Position() + cam->Object().Forward() * 20.0f;
    const glm::vec3 centre = cam->WorldToViewportPoint(ahead);
    EXPECT_TRUE(Near(centre, {0.5f, 0.5f, 20.0f}));
    EXPECT_GT(cam->WorldToViewportPoint(ahead + cam->Object().Right()).x, 0.5f);
    EXPECT_GT(cam->WorldToViewportPoint(ahead + cam->Object().Up()).y, 0.5f);
    // Looking down at the ground: a point further north is higher on screen.
    EXPECT_GT(cam->WorldToViewportPoint({0, 0, 10}).y, cam->WorldToViewportPoint({0, 0, 0}).y);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToViewportPoint(cam->Object().Position() - cam->Object().Forward()).z, 0.0f);
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessOverridden) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_FLOAT_EQ(cam->Aspect(), 1280.0f / 720.0f);
    engine.State<Screen>() = Screen{1080, 1920};
    EXPECT_FLOAT_EQ(cam->Aspect(), 1080.0f / 1920.0f);
    // The vertical field of view is kept: a point at the top edge stays at the top edge.
    const float halfHeight = std::tan(glm::radians(cam->fieldOfView / 2));
    // At depth 10 the top edge is 10 * tan(fov / 2) above the axis. The right edge is that times
    // the aspect, here 0.5625, so a portrait screen narrows the view and leaves its height alone.
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 10 * halfHeight, 10}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(cam->WorldToViewportPoint({10 * halfHeight * cam->Aspect(), 0, 10}).x, 1.0f, 1e-4f);
    // The screen is still 1080 by 1920 here, so a result of 2 shows that the override wins.
    cam->aspectOverride = 2.0f;
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
}

TEST_F(CameraTest, FrustumSidePlanesBoundWhatIsSeen) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->nearClip = 0.5f;
    cam->farClip = 100.0f;
    // The planes are held by value, so both clip distances have to be set before this call.
    const Frustum f = cam->FrustumPlanes();
    EXPECT_TRUE(f.Contains({0, 0, 10}));
    // Just inside and outside the left and right edges at depth 10.
    const float halfWidth = 10 * std::tan(glm::radians(30.0f)) * cam->Aspect();
    EXPECT_TRUE(f.Contains({halfWidth - 0.01f, 0, 10}));
    EXPECT_FALSE(f.Contains({halfWidth + 0.01f, 0, 10}));
    EXPECT_FALSE(f.Contains({-halfWidth - 0.01f, 0, 10}));
    EXPECT_FALSE(f.Contains({0, 0, 0.4f}));
    EXPECT_FALSE(f.Contains({0, 0, 101}));
    // Plane normals point into the view: a point outside has a negative distance.
    EXPECT_LT(f.planes[Frustum::Left].SignedDistance({-halfWidth - 1, 0, 10}), 0);
    EXPECT_LT(f.planes[Frustum::Right].SignedDistance({halfWidth + 1, 0, 10}), 0);
    // A box straddling the right edge is visible; one wholly beyond it is not. With only the two
    // side planes, a box far above the view but between them still counts.
    EXPECT_TRUE(f.IntersectsBox({halfWidth + 0.5f, 0, 10}, glm::vec3(1)));
    // The view widens by about 1.03 on each side per unit of depth; an offset of 3 keeps the box
    // clear at its far face too, not only at depth 10.
    EXPECT_FALSE(f.IntersectsBox({halfWidth + 3.0f, 0, 10}, glm::vec3(1)));
    EXPECT_FALSE(f.IntersectsBox({0, 0, -10}, glm::vec3(1)));
    EXPECT_FALSE(f.IntersectsBox({0, 100, 10}, glm::vec3(1)));
    EXPECT_TRUE(f.IntersectsBox({0, 100, 10}, glm::vec3(1), 2));
}

TEST_F(CameraTest, MainCameraIsTheLowestDepthEnabledTaggedOrFlaggedOne) {
    EXPECT_EQ(Camera::Main(engine), nullptr);
    Camera* untagged = MakeCamera({}, {}, "Untagged");
    EXPECT_EQ(Camera::Main(engine), nullptr);
    Camera* tagged = MakeCamera({}, {});
    tagged->depth = 1;
    EXPECT_EQ(Camera::Main(engine), tagged);
    untagged->isMain = true;
    // The flag counts as much as the tag, and the default depth lies below the other camera's 1,
    // so this one wins.
    EXPECT_EQ(Camera::Main(engine), untagged);
    // Called without an engine, it must find the fixture's one.
    EXPECT_EQ(Camera::Main(), untagged);
    untagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), tagged);
    untagged->SetEnabled(true);
    // An inactive object rules its camera out just as a disabled component does.
    untagged->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(engine), tagged);
    engine.Destroy(&tagged->Object());
    // No step has run since Destroy, and the flagged camera is still inactive, so no candidate is
    // left.
    EXPECT_EQ(Camera::Main(engine), nullptr); // empty from the request on
    untagged->Object().SetActive(true);
    untagged->depth = 2;
    Camera* ui = MakeCamera({}, {}, "Untagged");
    ui->depth = -1;
    // The list is in ascending depth and isn't limited to main candidates: the UI camera has
    // neither tag nor flag. The destroyed one is already left out.
    const auto all = Camera::AllByDepth(engine);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], ui);
    EXPECT_EQ(all[1], untagged);
}

// The matrices are kept between calls; every change that moves the camera or alters its lens
// must give the same matrices as a camera built afresh in that state.
TEST_F(CameraTest, MatricesFollowEveryMoveAndLensChange) {
    GameObject* rig = engine.CreateObject("rig");
    Camera* cam = MakeCamera({0, 18, -14}, {52, 0, 0});
    cam->Object().SetParent(rig, false);
    struct Change {
        const char* what;
        void (*apply)(Camera&, GameObject& rig, Engine&);
    };
    // The changes add up, each starting from the state the last one left. The override has to come
    // after the screen change, because once it is set the screen no longer decides the aspect.
    const Change changes[] = {
        {"own position",
         [](Camera& c, GameObject&, Engine&) {
             c.Object().SetLocalPosition({1, 2, 3});
         }},
        {"own rotation",
         [](Camera& c, GameObject&, Engine&) {
             c.Object().SetLocalRotation(EulerDegrees({10, 20, 0}));
         }},
        {"parent moved",
         [](Camera&, GameObject& r, Engine&) {
             r.SetLocalPosition({-5, 0, 7});
         }},
        {"parent turned",
         [](Camera&, GameObject& r, Engine&) {
             r.SetLocalRotation(EulerDegrees({0, 90, 0}));
         }},
        {"field of view", [](Camera& c, GameObject&, Engine&) { c.fieldOfView = 35.0f; }},
        {"near clip", [](Camera& c, GameObject&, Engine&) { c.nearClip = 2.0f; }},
        {"far clip", [](Camera& c, GameObject&, Engine&) { c.farClip = 80.0f; }},
        {"screen",
         [](Camera&, GameObject&, Engine& e) {
             e.State<Screen>() = Screen{1080, 1920};
         }},
        {"aspect override", [](Camera& c, GameObject&, Engine&) { c.aspectOverride = 2.5f; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        (void)cam->ViewProjection(); // whatever was kept before the change
        // Had the matrices not been asked for just above, they could be built for the first time
        // after the change, and a stale copy would go unnoticed.
        change.apply(*cam, *rig, engine);
        // The reference camera has no parent, so it takes the world pose of the tested one. The
        // rotation is copied as it is on the next line, which avoids rounding on a trip through
        // Euler angles.
        Camera* fresh = MakeCamera(cam->Object().Position(), {0, 0, 0}, "Untagged");
        fresh->Object().SetLocalRotation(cam->Object().Rotation());
        fresh->fieldOfView = cam->fieldOfView;
        fresh->nearClip = cam->nearClip;
        fresh->farClip = cam->farClip;
        fresh->aspectOverride = cam->aspectOverride;
        // Compared exactly, without a tolerance: equal inputs must give identical matrices.
        EXPECT_EQ(cam->ViewMatrix(), fresh->ViewMatrix());
        EXPECT_EQ(cam->ProjectionMatrix(), fresh->ProjectionMatrix());
        engine.Destroy(&fresh->Object());
    }
}
