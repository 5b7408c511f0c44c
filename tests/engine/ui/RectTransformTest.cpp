/*
 * Checks how a RectTransform turns anchors, pivot, size and anchored position into a rectangle on
 * its canvas, and how the canvas maps to the screen. Anchored position and the object's local
 * position describe one placement, so a change to either must show in the other. Canvas space has
 * its origin at the canvas centre with y up. Rectangles can be read straight after a change, but
 * the canvas object's own place on the screen is refreshed by engine.Step().
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/epsilon.hpp>

#include "engine/math/Math.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;
using uitest::kDt;
using uitest::UiFixture;

namespace {

// Compares with a tolerance because scaling and rotation leave small rounding errors in the
// floats.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 size) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.size.x, size.x, 1e-3f);
    EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}

void ExpectVec(glm::vec2 v, glm::vec2 expected) {
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
}

// One layout: the values set on the element, then the rectangle they must produce. The minimum
// corner is given in canvas space, not relative to the parent.
struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    glm::vec2 min, size; // expected, in canvas space
};

// The parent panel spans x -100..300 and y -50..150 of the canvas.
const RectCase kRectCases[] = {
    {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {50, 25}, {100, 50}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {40, 20}, {10, 5}, {-90, -45}, {40, 20}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {40, 20}, {-10, -5}, {250, 125}, {40, 20}},
    {"stretch fills the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-100, -50}, {400, 200}},
    {"stretch with an inset", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {-90, -30}, {380, 160}},
    {"bar along the top edge", {0, 1}, {1, 1}, {.5f, 1}, {0, 30}, {0, 0}, {-100, 120}, {400, 30}},
    {"pivot at the top-left corner", {.5f, .5f}, {.5f, .5f}, {0, 1}, {60, 40}, {0, 0}, {100, 10}, {60, 40}},
    {"anchors over the middle half",
     {.25f, .5f},
     {.75f, .5f},
     {.5f, .5f},
     {0, 10},
     {0, 0},
     {0, 45},
     {200, 10}},
    {"stretch with the pivot off centre", {0, 0}, {1, 1}, {0, 0}, {-100, 0}, {20, 0}, {-80, -50}, {300, 200}},
};

class RectTransformTest : public UiFixture {
protected:
    // Centred at (100, 50) and 400 x 200 in size, so it is off the canvas centre and a mix-up of
    // parent and canvas space shows. The base fixture is already built when this initialiser calls
    // AddRect().
    RectTransform* panel = AddRect("Panel", {100, 50}, {400, 200});
};

} // namespace

TEST_F(RectTransformTest, CanvasRectFollowsAnchorsPivotAndSize) {
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = AddRect(c.name, {0, 0}, {0, 0}, &panel->Object());
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->SetAnchoredPosition(c.anchored);
        ExpectRect(rt->CanvasRect(), c.min, c.size);
        EXPECT_TRUE(rt->RectContains(rt->CanvasRect().Center()));
        // One unit to the right of the corner, so the check does not depend on whether the edge
        // itself counts as inside.
        EXPECT_FALSE(rt->RectContains(rt->CanvasRect().Max() + glm::vec2(1, 0)));
    }
}

TEST_F(RectTransformTest, OffsetsMeasureEdgesFromTheAnchorCorners) {
    RectTransform* rt = AddRect("inset", {0, 0}, {0, 0}, &panel->Object());
    rt->SetAnchors({0, 0}, {1, 1});
    // Offsets are measured from the parent's corners: the lower left becomes (-100 + 10, -50 + 20)
    // = (-90, -30) and the upper right (300 - 30, 150 - 40) = (270, 110), which leaves 360 x 140.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->CanvasRect(), {-90, -30}, {360, 140});
    // Read after the upper offset was set, so this also shows that moving one corner leaves the
    // opposite one in place.
    EXPECT_EQ(rt->OffsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->OffsetMax(), glm::vec2(-30, -40));
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    ExpectRect(rt->CanvasRect(), {-100, -50}, {400, 200});
}

TEST_F(RectTransformTest, ObjectScaleAndRotationTransformTheRectangle) {
    RectTransform* child = AddRect("child", {50, 0}, {100, 50}, &panel->Object());
    // Scaling works about the panel's pivot at (100, 50): the child's offset of 50 becomes 100, so
    // its centre moves to (200, 50) and its size doubles.
    panel->Object().SetLocalScale(glm::vec3(2.0f));
    ExpectRect(child->CanvasRect(), {100 + 100 - 100, 50 - 50}, {200, 100});

    // The scale goes back to 1 first, so that the numbers below come from the rotation alone.
    panel->Object().SetLocalScale(glm::vec3(1.0f));
    // A quarter turn takes the offset (50, 0) to (0, 50). The child's centre lands on (100, 100)
    // and its 100 x 50 size reads as 50 x 100.
    panel->Object().SetLocalRotation(AngleAxisDegrees(90.0f, {0, 0, 1}));
    // Turned a quarter about the panel's pivot: the child now sits above it, standing upright.
    ExpectRect(child->CanvasRect(), {100 - 25, 50 + 50 - 50}, {50, 100});
    EXPECT_TRUE(child->RectContains({100, 140}));
    EXPECT_FALSE(child->RectContains({140, 50})) << "where the unturned child would have been";
}

TEST_F(RectTransformTest, TransformMirrorsTheAnchoredPositionBothWays) {
    RectTransform* rt = AddRect("corner", {0, 0}, {40, 40}, &panel->Object());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({30, 20});
    // The panel's lower-left corner is (-200, -100) from its pivot.
    EXPECT_EQ(glm::vec2(rt->Object().LocalPosition()), glm::vec2(-170, -80));

    rt->Object().SetLocalPosition(glm::vec3(0.0f, 0.0f, 5.0f)); // e.g. a pool resetting the instance
    // Local position zero is the panel's pivot, which lies (200, 100) from the lower-left anchor,
    // so the anchored position has to follow the write to the object.
    EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(200, 100));
    ExpectRect(rt->CanvasRect(), {100 - 20, 50 - 20}, {40, 40});
    // Layout works in x and y; the depth given to the object must survive it.
    EXPECT_EQ(rt->Object().LocalPosition().z, 5.0f);
}

TEST_F(RectTransformTest, ResizedScreenKeepsCornerElementsInTheirCorners) {
    RectTransform* badge = AddRect("Badge", {0, 0}, {100, 60});
    badge->SetAnchors({1, 1}, {1, 1});
    badge->pivot = {1, 1};
    badge->SetAnchoredPosition({-10, -10});
    // On the 1000 x 1000 screen the canvas reaches 500 from its centre, so the inset of 10 puts
    // the badge's pivot at 490.
    ExpectRect(badge->CanvasRect(), {490 - 100, 490 - 60}, {100, 60});

    input.SetScreenSize({800, 600});
    // The step lets the layout react to the new size. The canvas now reaches (400, 300), so the
    // pivot belongs at (390, 290).
    engine.Step(kDt);
    ExpectRect(badge->CanvasRect(), {390 - 100, 290 - 60}, {100, 60});
    EXPECT_EQ(badge->AnchoredPosition(), glm::vec2(-10, -10));
    // The anchored position stayed the same, so it is the local position that had to change. With
    // the canvas centred at pixel (400, 300), the badge's world position becomes (790, 590).
    EXPECT_EQ(glm::vec2(badge->Object().LocalPosition()), glm::vec2(390, 290));
    // The screen canvas sits on the screen, so world positions of its elements are pixels.
    EXPECT_EQ(glm::vec2(badge->Object().Position()), glm::vec2(790, 590));
}

TEST_F(RectTransformTest, ReparentingKeepsEitherTheScreenPlaceOrTheLocalValues) {
    RectTransform* icon = AddRect("Icon", {0, 0}, {10, 10});
    icon->SetAnchors({0, 0}, {0, 0});
    icon->SetAnchoredPosition({40, 40});
    ExpectVec(icon->CanvasPosition(), {-460, -460});

    // With true the place on the canvas is kept. The anchors stay at the parent's lower-left
    // corner, now the panel's, so the anchored position is recomputed: -460 + 100 = -360 and -460
    // + 50 = -410.
    icon->Object().SetParent(&panel->Object(), true);
    ExpectVec(icon->CanvasPosition(), {-460, -460});
    // From the panel's lower-left corner (-100, -50) on the canvas.
    ExpectVec(icon->AnchoredPosition(), {-360, -410});

    // With false the local position is kept and the place moves. Relative to the panel's pivot it
    // was (-460 - 100, -460 - 50) = (-560, -510), which now counts from the canvas centre; from
    // the corner at (-500, -500) that is (-60, -10).
    icon->Object().SetParent(canvasObject, false);
    ExpectVec(glm::vec2(icon->Object().LocalPosition()), {-560, -510});
    ExpectVec(icon->CanvasPosition(), {-560, -510});
    ExpectVec(icon->AnchoredPosition(), {-60, -10});
}

namespace {
// One canvas setup: the mode and its inputs, then the expected scale and the canvas size, which is
// the screen size divided by that scale.
struct ScaleCase {
    const char* name;
    CanvasScaleMode mode;
    glm::ivec2 screen;
    glm::vec2 reference;
    float match, constant;
    float scale;
    glm::vec2 size;
};
// Scaling with the screen compares it with the reference per axis, where match 0 takes the width
// and 1 the height. In the square height row 1080 / 1920 = 0.5625 and 1080 / 0.5625 = 1920. The
// blend row has ratios 2 and 0.5 and expects 1, their geometric mean; an arithmetic mean would
// give 1.25.
const ScaleCase kScaleCases[] = {
    {"constant 1", CanvasScaleMode::ConstantPixelSize, {1000, 1000}, {1080, 1920}, 0, 1, 1, {1000, 1000}},
    {"constant 2", CanvasScaleMode::ConstantPixelSize, {1000, 1000}, {1080, 1920}, 0, 2, 2, {500, 500}},
    {"half-size phone",
     CanvasScaleMode::ScaleWithScreenSize,
     {540, 960},
     {1080, 1920},
     0,
     1,
     0.5f,
     {1080, 1920}},
    {"square screen, width",
     CanvasScaleMode::ScaleWithScreenSize,
     {1080, 1080},
     {1080, 1920},
     0,
     1,
     1,
     {1080, 1080}},
    {"square screen, height",
     CanvasScaleMode::ScaleWithScreenSize,
     {1080, 1080},
     {1080, 1920},
     1,
     1,
     0.5625f,
     {1920, 1920}},
    {"blend of x2 and x0.5",
     CanvasScaleMode::ScaleWithScreenSize,
     {2160, 960},
     {1080, 1920},
     .5f,
     1,
     1,
     {2160, 960}},
};
} // namespace

TEST_F(RectTransformTest, CanvasScaleFollowsItsMode) {
    for (const ScaleCase& c : kScaleCases) {
        SCOPED_TRACE(c.name);
        input.SetScreenSize(c.screen);
        canvas->scaleMode = c.mode;
        canvas->referenceSize = c.reference;
        canvas->matchWidthOrHeight = c.match;
        canvas->scaleFactor = c.constant;
        // No engine step comes before these reads, so scale and size must follow the current
        // fields and screen instead of a value stored at the last frame.
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->Size().x, c.size.x, 1e-2f);
        EXPECT_NEAR(canvas->Size().y, c.size.y, 1e-2f);
        // Screen pixel (0, 0) is the lower-left corner, half the canvas size below and left of the
        // centre.
        const glm::vec2 corner = canvas->ScreenToCanvas(glm::vec2(0.0f));
        EXPECT_NEAR(corner.x, -c.size.x / 2, 1e-2f);
        EXPECT_NEAR(corner.y, -c.size.y / 2, 1e-2f);
        const glm::vec2 back = canvas->CanvasToScreen(canvas->ScreenToCanvas({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 456, 1e-3f);
    }
}

TEST_F(RectTransformTest, ElementsScaleWithTheCanvas) {
    canvas->scaleFactor = 2.0f;
    engine.Step(kDt);
    // A 400 x 200 panel at (100, 50) covers twice that in pixels around the screen centre.
    const glm::vec2 lowerLeft = canvas->CanvasToScreen(panel->CanvasRect().min);
    EXPECT_EQ(lowerLeft, glm::vec2(500 - 200, 500 - 100));
    // The panel's pivot is at (100, 50) in canvas units, doubled and added to the screen centre:
    // (500 + 200, 500 + 100).
    EXPECT_EQ(glm::vec2(panel->Object().Position()), glm::vec2(700, 600));
}

// The layout leaves a screen canvas alone while nothing it depends on moved; each of these moves
// must have it put back on the screen at the next frame.
TEST_F(RectTransformTest, AScreenCanvasIsPutBackAfterAnythingMovesIt) {
    GameObject* holder = engine.CreateObject("Holder");
    // Below a parent, the canvas can also be displaced by moves of the holder, which do not touch
    // its own local values.
    canvasObject->SetParent(holder, false);
    engine.Step(kDt);
    struct Scene {
        GameObject& canvasObject;
        Canvas& canvas;
        Input& input;
        GameObject& holder;
    } scene{*canvasObject, *canvas, input, *holder};
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and reach the objects
        // through Scene.
        void (*apply)(Scene&);
        glm::vec2 screen;
        float scale;
    };
    // The rows build on each other and their order matters: the holder stays moved and scaled, and
    // the 800 x 600 screen set by one row is still expected by the next.
    const Case cases[] = {
        {"canvas moved",
         [](Scene& t) {
             t.canvasObject.SetLocalPosition({3, 4, 5});
         },
         {1000, 1000},
         1},
        {"canvas turned",
         [](Scene& t) {
             t.canvasObject.SetLocalRotation(EulerDegrees({0, 0, 30}));
         },
         {1000, 1000},
         1},
        {"canvas scaled", [](Scene& t) { t.canvasObject.SetLocalScale(glm::vec3(3)); }, {1000, 1000}, 1},
        {"holder moved",
         [](Scene& t) {
             t.holder.SetLocalPosition({-20, 10, 0});
         },
         {1000, 1000},
         1},
        {"holder scaled", [](Scene& t) { t.holder.SetLocalScale(glm::vec3(2)); }, {1000, 1000}, 1},
        {"screen resized",
         [](Scene& t) {
             t.input.SetScreenSize({800, 600});
         },
         {800, 600},
         1},
        {"scale factor", [](Scene& t) { t.canvas.scaleFactor = 2.0f; }, {800, 600}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(scene);
        engine.Step(kDt);
        // The canvas centre belongs at half the screen size in world space, (400, 300) for 800 x
        // 600, whatever the holder does.
        EXPECT_EQ(canvasObject->Position(), glm::vec3(c.screen * 0.5f, 0.0f));
        EXPECT_EQ(canvasObject->Rotation(), glm::quat(1, 0, 0, 0));
        // This is the scale including the parents. With the holder scaled by 2, the canvas has to
        // take a local scale of 0.5 to come out at 1. Depth keeps scale 1 even when the canvas
        // scale is 2.
        EXPECT_TRUE(
            glm::all(glm::epsilonEqual(canvasObject->LossyScale(), glm::vec3(c.scale, c.scale, 1), 1e-6f)));
        EXPECT_EQ(canvas->Size(), c.screen / c.scale);
    }
}

TEST_F(RectTransformTest, AnElementNeverPlacedSitsAtItsAnchorsWhateverTheFirstScreenSize) {
    // Built as content is (fields first, then made live) and read first on a tall screen, as
    // content loaded before the window opens is.
    input.SetScreenSize({1080, 1920});
    GameObject* o = engine.CreateDetached("Bar");
    auto* bar = o->AddComponent<RectTransform>();
    bar->SetAnchors({0.5f, 0.3f}, {0.5f, 0.3f});
    bar->sizeDelta = {200, 20};
    o->SetParent(canvasObject, false);
    engine.Spawn(o);
    // The anchors lie at 0.3 of the height: 576 - 960 = -384. Reading it here makes the layout
    // work with the first screen size before any frame has run.
    ExpectVec(bar->CanvasPosition(), {0, 1920 * 0.3f - 960});

    input.SetScreenSize({1280, 720});
    engine.Step(kDt);
    // The new anchor height is 216 - 360 = -144. If -384 from the first read had been taken for a
    // deliberate placement, the anchored y would now read -240 instead of 0.
    EXPECT_EQ(bar->AnchoredPosition(), glm::vec2(0, 0));
    ExpectVec(bar->CanvasPosition(), {0, 720 * 0.3f - 360});
}
