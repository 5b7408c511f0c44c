/*
 * Renders a small 3D scene offscreen and checks the resulting pixels, the PNG written to disk and
 * the error results. LitScene builds an engine with its objects, RenderOffscreen or
 * RenderScreenshot steps and draws it, and LitScene::Pixel then turns world points into image
 * pixels so that colours can be read at known places. Where no GL context can be had the first two
 * tests skip, while the last one forces that failure and expects a reported error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/desktop/Desktop.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"

using namespace eng;
using app::desktop::OffscreenResult;

namespace {

// LitScene::Pixel flips rows with kHeight, so a test that reads pixels through it must render at
// exactly this size.
constexpr int kWidth = 320, kHeight = 240;

GameObject* Shape(Engine& e, const char* name, PrimitiveShape shape, glm::vec3 pos, glm::vec3 scale,
                  glm::vec4 color) {
    GameObject* o = e.CreateObject(name);
    o->SetLocalPosition(pos);
    o->SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->color = color;
    return o;
}

// A small lit scene: ground, a box turned 45 degrees so two of its sides face the camera, a
// sphere, and translucent water over part of the ground.
struct LitScene {
    Engine engine;
    Camera* camera = nullptr;
    GameObject* box = nullptr;

    LitScene() {
        GameObject* cam = engine.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetLocalPosition({0, 5, -8});
        // The view direction is worked out from the position, so the position has to be set first:
        // (0, 0.5, 0) minus (0, 5, -8) gives (0, -4.5, 8), forwards and down.
        cam->SetLocalRotation(LookRotation(glm::vec3(0, 0.5f, 0) - cam->LocalPosition()));
        camera = cam->AddComponent<Camera>();
        GameObject* sun = engine.CreateObject("Sun");
        // Light travels towards -x and down: the box's +x side is lit, its -x side in shade.
        sun->SetLocalRotation(LookRotation({-1.0f, -0.6f, 0.0f}));
        sun->AddComponent<Light>();
        Shape(engine, "Ground", PrimitiveShape::Plane, {0, 0, 0}, {30, 1, 30}, {0.45f, 0.7f, 0.35f, 1});
        box = Shape(engine, "Box", PrimitiveShape::Box, {0, 1, 0}, {2, 2, 2}, {0.85f, 0.3f, 0.25f, 1});
        box->SetLocalRotation(EulerDegrees({0, 45, 0}));
        Shape(engine, "Ball", PrimitiveShape::Sphere, {-3, 0.75f, 1}, glm::vec3(1.5f),
              {0.25f, 0.4f, 0.9f, 1});
        Shape(engine, "Water", PrimitiveShape::Plane, {3, 0.3f, 0}, {4, 1, 6}, {0.2f, 0.55f, 0.85f, 0.55f});
        auto* label = engine.CreateObject("Label")->AddComponent<TextLabel3D>();
        label->Object().SetLocalPosition({0, 2.8f, 0});
        label->text = "Shop";
    }

    // Screen points count y from the bottom, image rows from the top, hence the flip: a screen y
    // of 10.7 is cut to 10 and becomes row 229. Nothing is clamped, so the point must lie in the
    // camera's view.
    glm::ivec2 Pixel(const glm::vec3& world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)};
    }
};

// Weighted grey value of a pixel. The weights add up to 1, so the result stays within 0 to 255;
// alpha plays no part.
float Brightness(glm::u8vec4 c) {
    return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
}

} // namespace

TEST(DesktopRender, DrawsALitSceneWithShadedSidesAndTranslucentWater) {
    LitScene scene;
    const OffscreenResult r = app::desktop::RenderOffscreen(scene.engine, 3, kWidth, kHeight);
    if (!r.ok) GTEST_SKIP() << "no GL context: " << r.error;
    ASSERT_EQ(r.image.width, kWidth);
    ASSERT_EQ(r.image.height, kHeight);
    EXPECT_EQ(r.times.frames, 3);
    // The counter starts at 0, so 3 means that each drawn frame stepped the engine once.
    EXPECT_EQ(scene.engine.GetTime().frame, 3u);

    std::set<uint32_t> colours;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) {
            const glm::u8vec4 c = r.image.At(x, y);
            // Keeps the top five bits of each channel, so shades that differ by a few levels
            // mostly count as one colour. For example (255, 128, 7) becomes 31, 16, 0 and is
            // stored as 32256.
            colours.insert((c.x >> 3) << 10 | (c.y >> 3) << 5 | (c.z >> 3));
        }
    EXPECT_GE(colours.size(), 20u) << "the image is nearly flat";

    // The centres of the box's two visible sides: normals (+x -z) and (-x -z) after the turn.
    const glm::vec3 lit = scene.box->TransformPoint({0.5f, 0.1f, -0.0f}) * 0.5f +
                          scene.box->TransformPoint({0.5f, 0.1f, -0.5f}) * 0.5f;
    const glm::vec3 shade = scene.box->TransformPoint({-0.5f, 0.1f, -0.0f}) * 0.5f +
                            scene.box->TransformPoint({-0.5f, 0.1f, -0.5f}) * 0.5f;
    const glm::u8vec4 litColour = r.image.At(scene.Pixel(lit).x, scene.Pixel(lit).y);
    const glm::u8vec4 shadeColour = r.image.At(scene.Pixel(shade).x, scene.Pixel(shade).y);
    EXPECT_GT(Brightness(litColour), Brightness(shadeColour) + 30) << "lit side is not brighter";
    EXPECT_GT(litColour.x, litColour.z) << "the red box should read red";

    // The sky behind, the ground below, and water that is neither pure water nor ground.
    const glm::u8vec4 sky = r.image.At(kWidth / 2, 2);
    EXPECT_GT(sky.z, sky.x);
    const glm::ivec2 w = scene.Pixel({3, 0.3f, -2});
    const glm::u8vec4 water = r.image.At(w.x, w.y);
    // The ground's own colour has half as much blue as green (0.35 to 0.7), so blue above half of
    // green points to the water's share in the blend.
    EXPECT_GT(water.z, water.y / 2) << "water should tint the ground blue";
}

TEST(DesktopRender, ScreenshotWritesAPngAndRefusesBadArguments) {
    LitScene scene;
    const std::string path = std::string(RK_TEST_BINARY_DIR) + "/desktop_render_test.png";
    // A picture left by an earlier run would satisfy the signature check below even if this run
    // wrote nothing.
    std::filesystem::remove(path);
    const int rc = app::desktop::RenderScreenshot(scene.engine, path, 2, kWidth, kHeight);
    if (rc == 1) GTEST_SKIP() << "no GL context";
    ASSERT_EQ(rc, 0);
    std::ifstream in(path, std::ios::binary);
    // Zero-filled, so a missing or short file leaves bytes that cannot match the letters compared
    // below.
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with a non-letter byte, followed by the letters, so the comparison begins
    // at the second byte.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    // Each of these calls spoils one argument and keeps the others usable: no frames, an empty
    // path, then a width of 4. Result 2 sets them apart from result 1, a missing context.
    EXPECT_EQ(app::desktop::RenderScreenshot(scene.engine, path, 0, kWidth, kHeight), 2);
    EXPECT_EQ(app::desktop::RenderScreenshot(scene.engine, "", 1, kWidth, kHeight), 2);
    EXPECT_EQ(app::desktop::RenderScreenshot(scene.engine, path, 1, 4, kHeight), 2);
    EXPECT_NE(app::desktop::RenderScreenshot(scene.engine, "/nonexistent-dir/x.png", 1, kWidth, kHeight), 0);
}

TEST(DesktopRender, NoVideoDriverGivesAnErrorNotACrash) {
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, since changing the variable may invalidate the pointer that getenv
    // returned. The old value is put back before the checks, so later tests in this process see
    // the environment unchanged.
    const std::string keep = saved ? saved : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    LitScene scene;
    const OffscreenResult r = app::desktop::RenderOffscreen(scene.engine, 1, kWidth, kHeight);
    const int rc = app::desktop::RenderScreenshot(scene.engine, "unused.png", 1, kWidth, kHeight);
    if (saved)
        setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("video"), std::string::npos) << r.error;
    EXPECT_EQ(rc, 1);
    // The frame counter covers both calls above: neither may step the engine before the video
    // driver is known to work.
    EXPECT_EQ(scene.engine.GetTime().frame, 0u) << "nothing should have been stepped";
}
