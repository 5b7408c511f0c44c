/*
 * Feeds pointer events through the UI to the input manager and joystick and checks the steering
 * that comes out. A press on the touch area calls TouchDown, which puts the joystick base under
 * the finger; while the finger is held, frames turn its offset into Drag events, and a release
 * calls TouchUp and resets the pad. OnDrag reports the start and end of a touch, and the fixture
 * records both kinds of event. Pushed pointer events take effect in the next engine step, so the
 * helpers push first and step afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/InputManager.h"
#include "game/player/JoyPad.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct DragRecord {
    glm::vec3 direction;
    float strength;
};

// A portrait 1080 x 1920 screen with a pixel-sized canvas, a full-screen touch area wired to the
// input manager, and a joystick whose base is 200 units wide with an 80-unit knob (range 60).
class InputManagerTest : public ::testing::Test {
protected:
    InputManagerTest() {
        input.SetScreenSize({1080, 1920});
        engine.State<eng::UiSystem>();
        eng::GameObject* canvasObject = engine.CreateObject("Canvas");
        canvasObject->AddComponent<eng::Canvas>();

        area = engine.CreateObject("TouchArea", canvasObject);
        area->AddComponent<eng::RectTransform>()->Stretch();
        area->AddComponent<eng::Image>();
        auto* pointer = area->AddComponent<eng::PointerArea>();

        eng::GameObject* joystick = engine.CreateObject("Joystick", canvasObject);
        joystick->AddComponent<eng::RectTransform>()->Stretch();
        eng::GameObject* base = engine.CreateObject("Base", joystick);
        auto* baseRect = base->AddComponent<eng::RectTransform>();
        // Both anchors are the same point, (540, 192) on this screen. That is the rest place Pos()
        // is measured from, well away from where the tests touch down.
        baseRect->SetAnchors({0.5f, 0.1f}, {0.5f, 0.1f});
        baseRect->sizeDelta = {200.0f, 200.0f};
        eng::GameObject* knob = engine.CreateObject("Knob", base);
        auto* knobRect = knob->AddComponent<eng::RectTransform>();
        knobRect->sizeDelta = {80.0f, 80.0f};
        glow = engine.CreateObject("Glow", base);
        // The pad reads its knob at creation, so it is added once the knob exists.
        pad = base->AddComponent<game::JoyPad>();
        pad->Handle = knobRect;
        pad->Glow = glow;
        // Handle and Glow are set after AddComponent has returned, so creation is run by hand once
        // the pad has its knob to measure.
        pad->OnCreate();

        manager = joystick->AddComponent<game::InputManager>();
        // The threshold works on squared travel as a share of the shorter side: 0.02 x 1080 = 21.6
        // px, and 0.02 squared is 0.0004.
        manager->DragMinDelta = 0.0004f; // about 21.6 px of travel on this screen
        pointer->onPointerDown.Add([this](const eng::PointerEvent&) { manager->TouchDown(); });
        pointer->onPointerUp.Add([this](const eng::PointerEvent&) { manager->TouchUp(); });
        manager->OnDrag.Add([this](bool touching) { touches.push_back(touching); });
        manager->Drag.Add([this](glm::vec3 d, float s) { drags.push_back({d, s}); });
        engine.Step(kDt);
    }

    void Down(glm::vec2 p) {
        input.PushPointerDown(0, p);
        engine.Step(kDt);
    }
    // Pushes one move and then lets the finger rest for the other frames; steering and the
    // creeping of the base go on in frames without a new event.
    void MoveTo(glm::vec2 p, int frames = 1) {
        input.PushPointerMove(0, p);
        for (int i = 0; i < frames; ++i)
            engine.Step(kDt);
    }
    void Up(glm::vec2 p) {
        input.PushPointerUp(0, p);
        engine.Step(kDt);
    }

    eng::Engine engine;
    eng::Input& input = engine.State<eng::Input>();
    game::InputManager* manager = nullptr;
    game::JoyPad* pad = nullptr;
    eng::GameObject* glow = nullptr;
    eng::GameObject* area = nullptr;
    std::vector<bool> touches;
    std::vector<DragRecord> drags;
};

const glm::vec2 kStart{540.0f, 900.0f};

TEST_F(InputManagerTest, TouchPlacesTheBaseUnderTheFingerAndReleaseResetsIt) {
    Down(kStart);
    EXPECT_TRUE(manager->Touched);
    EXPECT_NEAR(pad->ScreenPosition().x, kStart.x, 1e-3f);
    EXPECT_NEAR(pad->ScreenPosition().y, kStart.y, 1e-3f);
    Up(kStart);
    EXPECT_FALSE(manager->Touched);
    EXPECT_EQ(pad->Pos(), glm::vec2(0.0f)) << "the base is back at its rest rectangle";
    EXPECT_EQ(touches, (std::vector<bool>{true, false}));
    EXPECT_NEAR(pad->HandleRange, 60.0f, 1e-4f);
}

// Travel below 0.3 x the threshold is a tap, between 0.3 x and 1 x a flick, beyond it steering.
TEST_F(InputManagerTest, TapFlickAndDragByTravel) {
    // Held for two frames, 5 px gives no event. 15 px gives a single one of strength 1.5, not one
    // per frame. 40 px is past the threshold and gives one of strength 1 in each of the two
    // frames, with none added by the release.
    struct Case {
        float travel;   // pixels to the right
        int drags;      // Drag events over the gesture
        float strength; // of the last one
    } cases[] = {{5.0f, 0, 0.0f}, {15.0f, 1, 1.5f}, {40.0f, 2, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.travel);
        touches.clear();
        drags.clear();
        Down(kStart);
        MoveTo(kStart + glm::vec2(c.travel, 0.0f), 2);
        Up(kStart + glm::vec2(c.travel, 0.0f));
        ASSERT_EQ(static_cast<int>(drags.size()), c.drags);
        if (c.drags > 0) {
            EXPECT_FLOAT_EQ(drags.back().strength, c.strength);
            EXPECT_NEAR(drags.back().direction.x, 1.0f, 1e-5f);
            EXPECT_NEAR(drags.back().direction.z, 0.0f, 1e-5f);
        }
        EXPECT_EQ(touches, (std::vector<bool>{true, false}));
    }
}

TEST_F(InputManagerTest, ScreenUpBecomesWorldForward) {
    Down(kStart);
    // Travel is about 42 px, past the threshold, so one frame gives one event. Screen x maps to
    // world x and screen y to world z, with world y left at 0.
    MoveTo(kStart + glm::vec2(-30.0f, 30.0f));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_NEAR(drags[0].direction.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(drags[0].direction.y, 0.0f);
    EXPECT_NEAR(drags[0].direction.z, std::sqrt(0.5f), 1e-5f);
}

// Strength (r / range)^2, capped at 1, on a screen whose shorter side is its width.
TEST_F(InputManagerTest, DistanceSensitiveStrength) {
    manager->DistanceSensitive = true;
    const struct {
        // For example, 45 px gives (45 / 60)^2 = 0.5625, while 150 px would give 6.25 and is held
        // at 1.
        float r, strength;
    } cases[] = {{30.0f, 0.25f}, {45.0f, 0.5625f}, {60.0f, 1.0f}, {150.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        drags.clear();
        Down(kStart);
        MoveTo(kStart + glm::vec2(0.0f, c.r));
        ASSERT_EQ(drags.size(), 1u);
        EXPECT_NEAR(drags[0].strength, c.strength, 1e-4f);
        Up(kStart + glm::vec2(0.0f, c.r));
    }
}

TEST_F(InputManagerTest, BaseCreepsAfterAFarFingerAtFollowSpeed) {
    Down(kStart);
    MoveTo(kStart + glm::vec2(400.0f, 0.0f), 60);
    // Sixty frames are one second, so the base moves 35 px, far less than the finger's 400. It
    // creeps at a fixed speed and does not jump to the finger.
    EXPECT_NEAR(pad->ScreenPosition().x - kStart.x, 35.0f, 0.01f);
    // Turning up to the right is -90 degrees about z, and a quaternion's w is the cosine of half
    // the angle, about 0.707.
    EXPECT_NEAR(glow->LocalRotation().w, std::cos(glm::radians(-90.0f) / 2), 1e-4f)
        << "the glow's up axis points at the knob, to the right";

    // Called without an argument, this turns following off.
    pad->SetFollow();
    const float before = pad->ScreenPosition().x;
    MoveTo(kStart + glm::vec2(400.0f, 0.0f), 30);
    EXPECT_FLOAT_EQ(pad->ScreenPosition().x, before) << "without Follow the base stays";
}

// The steering direction is taken from the base's screen place that moving the knob hands back;
// it must be the place the base really has afterwards, whether the base followed or stayed.
TEST_F(InputManagerTest, MovingTheKnobGivesTheBaseWhereItEndsUp) {
    pad->SetPosition(kStart);
    const glm::vec2 fingers[] = {kStart + glm::vec2(10, 5), kStart + glm::vec2(400, -300), kStart,
                                 kStart + glm::vec2(-250, 90)};
    for (bool follow : {true, false}) {
        pad->Follow = follow;
        for (const glm::vec2& finger : fingers) {
            for (int frame = 0; frame < 3; ++frame) {
                // Compared exactly, not nearly: a place taken before the base crept would differ
                // by that frame's movement and bend the steering direction.
                const glm::vec2 given = pad->SetHandlePosition(finger);
                EXPECT_EQ(given, pad->ScreenPosition()) << "follow " << follow << " at " << finger.x;
            }
        }
    }
}

TEST_F(InputManagerTest, FingerBackOnTheBaseGivesAFiniteDirection) {
    Down(kStart);
    MoveTo(kStart + glm::vec2(50.0f, 0.0f));
    MoveTo(kStart);
    // The finger is back at zero offset, yet the second event still comes, because a drag that has
    // begun does not fall back under the threshold. Normalising a zero vector would give NaN here.
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_FALSE(std::isnan(drags[1].direction.x) || std::isnan(drags[1].direction.z));
}

TEST_F(InputManagerTest, PauseOrFocusLossEndsADrag) {
    for (bool pause : {true, false}) {
        SCOPED_TRACE(pause);
        touches.clear();
        Down(kStart);
        MoveTo(kStart + glm::vec2(60.0f, 0.0f));
        if (pause)
            engine.SendAppPause(true);
        else
            engine.SendAppFocus(false);
        EXPECT_EQ(touches, (std::vector<bool>{true, false}));
        drags.clear();
        // The pointer was never released, so the input system still holds it down; the manager
        // must have let go of it by itself.
        engine.Run(10, kDt);
        EXPECT_TRUE(drags.empty()) << "the stale pointer no longer steers";
        Up(kStart + glm::vec2(60.0f, 0.0f));
        if (pause)
            engine.SendAppPause(false);
        else
            engine.SendAppFocus(true);
    }
}

TEST_F(InputManagerTest, ReleaseWithoutPressOnlyResets) {
    manager->TouchUp();
    manager->TouchUp();
    EXPECT_EQ(touches, (std::vector<bool>{false, false}));
    EXPECT_TRUE(drags.empty());
}

TEST_F(InputManagerTest, ResetInputForgetsTheTouchQuietly) {
    Down(kStart);
    MoveTo(kStart + glm::vec2(60.0f, 0.0f));
    // Unlike a pause or a release, this sends no closing false through OnDrag, so the list keeps
    // its single true.
    manager->ResetInput();
    drags.clear();
    engine.Run(5, kDt);
    EXPECT_TRUE(drags.empty());
    EXPECT_EQ(touches, (std::vector<bool>{true}));
}

TEST_F(InputManagerTest, ForcedTouchEndsAtTheNextPrimaryRelease) {
    // With the area inactive no press or release reaches the manager through the UI.
    // ForceTouchDown starts the touch instead, and the manager has to notice by itself that
    // pointer 3 went up.
    area->SetActive(false); // the finger is on some other element, e.g. a lesson's hand
    input.PushPointerDown(3, kStart);
    engine.Step(kDt);
    touches.clear();
    manager->ForceTouchDown();
    EXPECT_TRUE(manager->Touched);
    input.PushPointerUp(3, kStart);
    engine.Step(kDt);
    EXPECT_FALSE(manager->Touched);
    EXPECT_FALSE(manager->ForceTouch);
}

} // namespace
