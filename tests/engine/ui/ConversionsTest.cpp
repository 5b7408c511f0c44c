/*
 * Checks the conversions between world, viewport, screen and canvas coordinates, and the placing
 * of an element over a world point. Viewport coordinates run from 0 to 1 across the view, screen
 * coordinates are pixels, and canvas coordinates have their origin at the canvas centre. A
 * view-projection matrix leads from the world to the viewport, whose z carries the distance in
 * front of the camera.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/UiConversions.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;
using uitest::UiFixture;

// Each axis is (viewport - 0.5) * size: on an 800 x 600 canvas, (0.25, 0.75) gives (-200, 150).
// The z value passes through untouched.
TEST(Conversions, ViewportToCanvasCentresOnTheCanvas) {
    struct Case {
        glm::vec3 viewport;
        glm::vec2 canvasSize;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 7}, {1080, 1920}, {0, 0, 7}},     {{0, 0, 1}, {1080, 1920}, {-540, -960, 1}},
        {{1, 1, 2}, {1080, 1920}, {540, 960, 2}},       {{0.25f, 0.75f, 3}, {800, 600}, {-200, 150, 3}},
        {{1.5f, -0.5f, 4}, {100, 100}, {100, -100, 4}}, // off screen stays linear
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ViewportToCanvas(c.viewport, c.canvasSize), c.expected);
        EXPECT_EQ(CanvasToViewport(glm::vec2(c.expected), c.canvasSize), glm::vec2(c.viewport));
    }
}

TEST(Conversions, WorldToViewportGivesDepthInFrontOfTheCamera) {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 5, 10), glm::vec3(0, 5, 0), glm::vec3(0, 1, 0));
    const glm::mat4 vp = glm::perspective(glm::radians(90.0f), 2.0f, 0.1f, 100.0f) * view;
    // The camera stands at z 10 and looks towards negative z, so a point at z 4 on its axis is 6
    // units ahead and in the middle of the view.
    const glm::vec3 ahead = WorldToViewport(vp, {0, 5, 4});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 6.0f, 1e-4f);
    // At 45 degrees up with a 90 degree vertical field: the top edge.
    EXPECT_NEAR(WorldToViewport(vp, {0, 11, 4}).y, 1.0f, 1e-5f);
    // At z 20 the point is 10 units behind the camera. Dividing by a negative w would still give a
    // plausible x and y, so the sign of z has to be checked.
    EXPECT_LT(WorldToViewport(vp, {0, 5, 20}).z, 0.0f);
    EXPECT_FALSE(WorldToScreen(vp, {1000, 500}, {0, 5, 20}));
    EXPECT_EQ(ScreenToViewport({250, 400}, {1000, 500}), glm::vec2(0.25f, 0.8f));
}

namespace {
class PlaceOverWorldTest : public UiFixture {};
} // namespace

TEST_F(PlaceOverWorldTest, ElementLandsOverTheWorldPointOnTheScreen) {
    canvas->scaleFactor = 2.0f; // canvas units differ from pixels
    RectTransform* panel = AddRect("Panel", {100, 100}, {200, 200});
    RectTransform* marker = AddRect("Marker", {0, 0}, {20, 20}, &panel->Object());
    // Anchored to the corner of an off-centre panel, the marker's anchored position differs from
    // its canvas position, so the placing has to convert between the two.
    marker->SetAnchors({0, 0}, {0, 0});
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 10, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 vp = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) * view;

    const glm::vec3 world(2, 0, -1);
    ASSERT_TRUE(PlaceOverWorldPoint(*marker, vp, world));
    const glm::vec2 onScreen = canvas->CanvasToScreen(marker->CanvasPosition());
    // The size given here has to match the fixture's screen, or the two sides would be compared at
    // different scales.
    const glm::vec2 expected = *WorldToScreen(vp, {1000, 1000}, world);
    EXPECT_NEAR(onScreen.x, expected.x, 1e-2f);
    EXPECT_NEAR(onScreen.y, expected.y, 1e-2f);

    const glm::vec2 before = marker->AnchoredPosition();
    // The camera at (0, 10, 10) looks at the origin, so this point lies on its axis but on the far
    // side. The call must report failure and leave the marker where it was.
    EXPECT_FALSE(PlaceOverWorldPoint(*marker, vp, {0, 20, 20})) << "behind the camera";
    EXPECT_EQ(marker->AnchoredPosition(), before);
}
