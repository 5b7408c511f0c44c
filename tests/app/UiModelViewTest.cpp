#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "app/desktop/Desktop.h"
#include "app/desktop/UiShapes.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace eng;
using app::desktop::FilledPart;
using app::desktop::FillShape;

namespace {

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// Whether the shape covers `p`, and its area, as triangles from its first point: how a fan is
// drawn, and a fair split of a convex polygon.
bool Covers(const FillShape& s, glm::vec2 p) {
    for (size_t i = 1; i + 1 < s.points.size(); ++i)
        if (InTriangle(p, s.points[0], s.points[i], s.points[i + 1])) return true;
    return false;
}
float Area(const FillShape& s) {
    float sum = 0;
    for (size_t i = 1; i + 1 < s.points.size(); ++i)
        sum += std::abs(Cross(s.points[i] - s.points[0], s.points[i + 1] - s.points[0])) * 0.5f;
    return sum;
}

struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    int origin;
    bool clockwise;
    std::vector<glm::vec2> inside, outside;
    float area; // of the 100 x 100 square
};

const FillCase kFillCases[] = {
    {"no fill shows all", FillMethod::None, 0.3f, 0, true, {{-45, -45}, {45, 45}}, {}, 10000},
    {"a quarter from the left",
     FillMethod::Horizontal,
     0.25f,
     0,
     true,
     {{-40, 0}},
     {{-20, 0}, {40, 0}},
     2500},
    {"a quarter from the right",
     FillMethod::Horizontal,
     0.25f,
     1,
     true,
     {{40, 0}},
     {{20, 0}, {-40, 0}},
     2500},
    {"half from the bottom", FillMethod::Vertical, 0.5f, 0, true, {{0, -10}}, {{0, 10}}, 5000},
    {"half from the top", FillMethod::Vertical, 0.5f, 1, true, {{0, 10}}, {{0, -10}}, 5000},
    {"empty bar", FillMethod::Horizontal, 0.0f, 0, true, {}, {{-49, 0}}, 0},
    // From the bottom, clockwise as on a clock face: the lower-left quarter first.
    {"a quarter turn clockwise from the bottom",
     FillMethod::Radial,
     0.25f,
     0,
     true,
     {{-25, -25}},
     {{25, -25}, {-25, 25}, {25, 25}},
     2500},
    {"a quarter turn the other way", FillMethod::Radial, 0.25f, 0, false, {{25, -25}}, {{-25, -25}}, 2500},
    {"three quarters clockwise from the top",
     FillMethod::Radial,
     0.75f,
     2,
     true,
     {{25, 25}, {25, -25}, {-25, -25}},
     {{-25, 25}},
     7500},
    {"an eighth from the right, counter-clockwise: up to the corner",
     FillMethod::Radial,
     0.125f,
     1,
     false,
     {{45, 20}},
     {{20, 45}, {45, -20}},
     1250},
    {"a full turn", FillMethod::Radial, 1.0f, 3, true, {{-45, -45}, {45, 45}, {0, -49}}, {}, 10000},
    {"nothing of a turn", FillMethod::Radial, 0.0f, 0, true, {}, {{0, -49}}, 0},
};

} // namespace

TEST(UiShapes, FillsCoverTheirShareOfTheImageFromTheirOrigin) {
    const Rect square{{-50, -50}, {100, 100}};
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.name);
        const FillShape s = FilledPart(square, c.method, c.amount, c.origin, c.clockwise);
        EXPECT_EQ(s.fan, c.method == FillMethod::Radial && c.amount > 0);
        EXPECT_NEAR(Area(s), c.area, 1.0f);
        for (glm::vec2 p : c.inside)
            EXPECT_TRUE(Covers(s, p)) << p.x << ", " << p.y;
        for (glm::vec2 p : c.outside)
            EXPECT_FALSE(Covers(s, p)) << p.x << ", " << p.y;
    }
    // A fill amount outside 0..1 (or not a number) is held to it.
    EXPECT_NEAR(Area(FilledPart(square, FillMethod::Vertical, 3.0f, 0, true)), 10000, 1.0f);
    EXPECT_TRUE(FilledPart(square, FillMethod::Radial, NAN, 0, true).points.empty());
}

TEST(UiShapes, TextBlocksAlignInsideTheirRectangle) {
    using app::desktop::AlignBlock;
    const glm::vec2 topLeft(100, 50), box(200, 100), block(50, 20);
    EXPECT_EQ(AlignBlock(topLeft, box, block, TextAlign::TopLeft), glm::vec2(100, 50));
    EXPECT_EQ(AlignBlock(topLeft, box, block, TextAlign::Center), glm::vec2(175, 90));
    EXPECT_EQ(AlignBlock(topLeft, box, block, TextAlign::BottomRight), glm::vec2(250, 130));
    EXPECT_EQ(AlignBlock(topLeft, box, block, TextAlign::Top), glm::vec2(175, 50));
    EXPECT_EQ(app::desktop::AlignLine(50, 30, TextAlign::Right), 20.0f);
    EXPECT_EQ(app::desktop::AlignLine(50, 30, TextAlign::Left), 0.0f);
}

namespace {

constexpr int kW = 480, kH = 320;

// A screen-space canvas (one canvas unit per pixel) over a black world, and a world-space canvas
// a metre wide in front of the camera.
class UiScene {
public:
    UiScene() {
        GameObject* cam = engine.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetLocalPosition({0, 0, -5});
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
        canvasObject = engine.CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
    }

    // An element with its pivot at `pos` from the anchor point `anchor` of its parent.
    GameObject* Element(const char* name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size, glm::vec2 pos,
                        GameObject* parent = nullptr) {
        GameObject* o = engine.CreateObject(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return o;
    }
    Image* AddImage(GameObject* o, glm::vec4 color) {
        auto* i = o->AddComponent<Image>();
        i->color = color;
        return i;
    }

    app::desktop::OffscreenResult Render() { return app::desktop::RenderOffscreen(engine, 2, kW, kH); }

    Engine engine;
    Camera* camera = nullptr;
    GameObject* canvasObject = nullptr;
};

// Pixels of the picture: x from the left, y from the top.
bool Near(glm::u8vec4 c, glm::ivec3 expected, int tolerance = 12) {
    return std::abs(c.x - expected.x) <= tolerance && std::abs(c.y - expected.y) <= tolerance &&
           std::abs(c.z - expected.z) <= tolerance;
}

} // namespace

TEST(UiModelView, DrawsImagesWithTheirColourFillGroupAlphaAndSiblingOrder) {
    UiScene s;
    // Top-left corner: a red square 40 pixels wide, 10 pixels in.
    s.AddImage(s.Element("Red", {0, 1}, {0, 1}, {40, 40}, {10, -10}), {1, 0, 0, 1});
    // Bottom-left: a green bar filled half way from the left.
    Image* bar = s.AddImage(s.Element("Bar", {0, 0}, {0, 0}, {100, 20}, {10, 10}), {0, 1, 0, 1});
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.5f);
    // Right: white at half alpha under a group at half alpha reads as a quarter grey.
    GameObject* group = s.Element("Group", {1, 0.5f}, {1, 0.5f}, {60, 60}, {-10, 0});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    s.AddImage(s.Element("Faded", {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60}, {0, 0}, group), {1, 1, 1, 0.5f});
    // Centre: two squares on top of each other; the later sibling covers the earlier.
    s.AddImage(s.Element("Under", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {0, 0}), {0, 0, 1, 1});
    GameObject* over = s.Element("Over", {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 30}, {0, 0});
    s.AddImage(over, {1, 1, 0, 1});
    // Bottom-right: a radial timer a quarter of the way round, clockwise from the bottom.
    Image* timer = s.AddImage(s.Element("Timer", {1, 0}, {1, 0}, {60, 60}, {-10, 10}), {1, 0.5f, 0, 1});
    timer->fillMethod = FillMethod::Radial;
    timer->SetFillAmount(0.25f);
    // A fully transparent image (a touch area) draws nothing.
    s.AddImage(s.Element("TouchArea", {0.5f, 0.5f}, {0.5f, 0.5f}, {kW, kH}, {0, 0}), {1, 1, 1, 0});

    const auto r = s.Render();
    if (!r.ok) GTEST_SKIP() << "no GL context: " << r.error;
    app::desktop::WritePng(r.image, RK_TEST_BINARY_DIR "/ui_model_images.png");
    EXPECT_TRUE(Near(r.image.At(30, 30), {255, 0, 0}));
    EXPECT_TRUE(Near(r.image.At(5, 5), {0, 0, 0})) << "outside the red square";
    EXPECT_TRUE(Near(r.image.At(35, kH - 20), {0, 255, 0})) << "the filled half";
    EXPECT_TRUE(Near(r.image.At(85, kH - 20), {0, 0, 0})) << "the empty half";
    EXPECT_TRUE(Near(r.image.At(kW - 40, kH / 2), {64, 64, 64}, 20)) << "half of half of white";
    EXPECT_TRUE(Near(r.image.At(kW / 2, kH / 2), {255, 255, 0})) << "the later sibling on top";
    EXPECT_TRUE(Near(r.image.At(kW / 2 + 20, kH / 2), {0, 0, 255})) << "the earlier one around it";
    // The timer square spans x 410..470 and y 250..310 of the picture.
    EXPECT_TRUE(Near(r.image.At(425, 295), {255, 128, 0})) << "the swept lower-left quarter";
    EXPECT_TRUE(Near(r.image.At(455, 295), {0, 0, 0})) << "not yet the lower right";
    EXPECT_TRUE(Near(r.image.At(425, 265), {0, 0, 0})) << "nor the upper left";

    over->SetSiblingIndex(0);
    const auto swapped = s.Render();
    ASSERT_TRUE(swapped.ok);
    EXPECT_TRUE(Near(swapped.image.At(kW / 2, kH / 2), {0, 0, 255})) << "moved under its sibling";
    // The model's screen is the picture's size, for input and for the cameras alike.
    EXPECT_EQ(s.engine.State<Input>().ScreenSize(), glm::ivec2(kW, kH));
    EXPECT_EQ(s.engine.State<Screen>().width, kW);
    EXPECT_EQ(s.engine.State<Screen>().height, kH);
}

TEST(UiModelView, DrawsLabelsAlignedInTheirRectangleAndWorldCanvasesWhereTheCameraSeesThem) {
    UiScene s;
    // A wide label box along the top with its text on the left, another on the right.
    for (auto [name, align, y] :
         {std::tuple{"Left", TextAlign::Left, -20.0f}, {"Right", TextAlign::Right, -80.0f}}) {
        auto* t = s.Element(name, {0.5f, 1}, {0.5f, 1}, {400, 50}, {0, y})->AddComponent<Text>();
        t->text = "0123";
        t->fontSize = 36;
        t->alignment = align;
    }
    // A world-space canvas a metre wide, one and a half metres right of the camera's axis.
    GameObject* board = s.engine.CreateObject("Board");
    board->SetLocalPosition({1.5f, 0, 0});
    board->SetLocalScale(glm::vec3(0.01f));
    auto* canvas = board->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    canvas->referenceSize = {100, 100};
    s.AddImage(s.Element("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}, board), {1, 0, 1, 1});

    const auto r = s.Render();
    if (!r.ok) GTEST_SKIP() << "no GL context: " << r.error;
    app::desktop::WritePng(r.image, RK_TEST_BINARY_DIR "/ui_model_labels.png");
    // Where the bright text pixels of each box are: the left-aligned text starts near the box's
    // left edge (x 40), the right-aligned one ends near its right edge (x 440).
    auto span = [&](int top, int bottom) {
        int lo = kW, hi = -1, count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kW; ++x)
                if (r.image.At(x, y).x > 160) lo = std::min(lo, x), hi = std::max(hi, x), ++count;
        return std::tuple{lo, hi, count};
    };
    const auto [leftLo, leftHi, leftCount] = span(20, 70);
    const auto [rightLo, rightHi, rightCount] = span(80, 130);
    EXPECT_GT(leftCount, 100) << "no text drawn";
    EXPECT_GT(rightCount, 100) << "no text drawn";
    EXPECT_LT(std::abs(leftLo - 40), 8) << leftLo;
    EXPECT_LT(leftHi, kW / 2) << "four digits of 36 pixels fit well within half the box";
    EXPECT_LT(std::abs(rightHi - 440), 8) << rightHi;
    EXPECT_GT(rightLo, kW / 2);

    const glm::vec3 p = s.camera->WorldToScreenPoint({1.5f, 0, 0});
    const glm::u8vec4 centre = r.image.At(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
    EXPECT_TRUE(Near(centre, {255, 0, 255})) << "the world-space panel is drawn where the camera sees it";
    const glm::vec3 edge = s.camera->WorldToScreenPoint({2.1f, 0, 0});
    EXPECT_TRUE(Near(r.image.At(static_cast<int>(edge.x), kH - 1 - static_cast<int>(edge.y)), {0, 0, 0}))
        << "and is a metre wide";
}

TEST(UiModelView, AButtonUnderAHeldPointerIsDrawnDarkerAndADisabledOneFaded) {
    UiScene s;
    auto button = [&](const char* name, float x) {
        GameObject* o = s.Element(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80}, {x, 0});
        s.AddImage(o, {1, 1, 1, 1});
        return o->AddComponent<Button>();
    };
    button("Idle", -120);
    Button* pressed = button("Pressed", 0);
    button("Disabled", 120)->interactable = false;
    int clicks = 0;
    pressed->onClick.Add([&] { ++clicks; });
    s.engine.State<Input>().SetScreenSize({kW, kH});
    s.engine.State<Input>().PushPointerDown(kMousePointerId, {kW / 2.0f, kH / 2.0f});

    const auto r = s.Render();
    if (!r.ok) GTEST_SKIP() << "no GL context: " << r.error;
    const glm::u8vec4 idle = r.image.At(kW / 2 - 120, kH / 2);
    const glm::u8vec4 down = r.image.At(kW / 2, kH / 2);
    const glm::u8vec4 off = r.image.At(kW / 2 + 120, kH / 2);
    EXPECT_TRUE(Near(idle, {255, 255, 255}));
    EXPECT_LT(down.x, idle.x - 40) << "a held button reads as pressed";
    EXPECT_GT(down.x, 120) << "but stays recognisable";
    EXPECT_LT(off.x, down.x) << "a button that cannot be pressed is faded";
    EXPECT_EQ(clicks, 0) << "drawing never clicks";
}
