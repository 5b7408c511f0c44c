/*
 * Checks how pushed pointer and key events turn into the state game code reads in a frame. Push
 * calls only queue events; Step applies them in its input phase and then runs the updates, where
 * PointerRecorder notes what it sees. Tests look at those recorded frames or query the input after
 * Step, when the flags of that frame still hold. The screen size is the exception and changes
 * without a step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct PointerFrame {
    bool pressed, held, released;
    glm::vec2 position;
};

// Records what game code would see of the primary pointer in each frame's update.
struct PointerRecorder : Component {
    // Gains one entry per Step, so an index here is the number of steps that came before.
    std::vector<PointerFrame> frames;
    void OnUpdate() override {
        const Input& in = GetEngine().State<Input>();
        frames.push_back({in.PointerPressedThisFrame(), in.PointerHeld(), in.PointerReleasedThisFrame(),
                          in.PointerPosition()});
    }
};

class InputTest : public ::testing::Test {
protected:
    Engine engine;
    // Must be declared after the engine: members are initialised in order, and this reference is
    // taken from it.
    Input& input = engine.State<Input>();
    PointerRecorder* rec = engine.CreateObject("rec")->AddComponent<PointerRecorder>();
};

} // namespace

TEST_F(InputTest, PressAndReleaseFlagsLastExactlyOneFrame) {
    input.PushPointerDown(0, {10, 20});
    EXPECT_FALSE(input.PointerHeld()) << "events wait for the input phase";
    engine.Step(kDt);
    engine.Step(kDt);
    input.PushPointerUp(0, {30, 40});
    engine.Step(kDt);
    engine.Step(kDt);
    ASSERT_EQ(rec->frames.size(), 4u);
    // One row per step (press, hold, release, idle), with columns pressed, held and released.
    const bool expected[4][3] = {
        {true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(rec->frames[f].pressed, expected[f][0]);
        EXPECT_EQ(rec->frames[f].held, expected[f][1]);
        EXPECT_EQ(rec->frames[f].released, expected[f][2]);
    }
    EXPECT_EQ(rec->frames[3].position, glm::vec2(30, 40)) << "the last position stays readable";
}

TEST_F(InputTest, TapBetweenTwoFramesIsPressedAndReleasedInOneFrame) {
    input.PushPointerDown(3, {5, 5});
    // Both events are waiting when the step begins, so both flags are set while the final state is
    // already not held.
    input.PushPointerUp(3, {6, 5});
    engine.Step(kDt);
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_FALSE(input.PointerHeld());
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    // The phase shows only the latest state, Ended, so this flag is what still tells of the press.
    EXPECT_TRUE(input.Touches()[0].pressedThisFrame);
    engine.Step(kDt);
    EXPECT_TRUE(input.Touches().empty()) << "an ended touch is listed for one frame only";
}

TEST_F(InputTest, DragIsSeenOnePositionPerFrame) {
    input.PushPointerDown(0, {100, 100});
    engine.Step(kDt);
    // The repeated point is a move that covers no distance; its frame must still record the same
    // position.
    const std::vector<glm::vec2> path{{110, 100}, {130, 105}, {130, 105}, {170, 90}};
    for (glm::vec2 p : path) {
        input.PushPointerMove(0, p);
        engine.Step(kDt);
    }
    // Several moves within one frame: only the last position counts, the delta spans them all.
    input.PushPointerMove(0, {180, 90});
    // The previous frame ended at (170, 90), so the delta is (30, -10) and not the (20, -10) of
    // this last move alone.
    input.PushPointerMove(0, {200, 80});
    engine.Step(kDt);

    ASSERT_EQ(rec->frames.size(), 6u);
    EXPECT_EQ(rec->frames[0].position, glm::vec2(100, 100));
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(rec->frames[i + 1].position, path[i]) << "frame " << i + 1;
    EXPECT_EQ(rec->frames[5].position, glm::vec2(200, 80));
    EXPECT_EQ(input.PointerDelta(), glm::vec2(30, -10));
    const Touch* t = input.FindTouch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    // The start stays at the press position throughout the drag.
    EXPECT_EQ(t->startPosition, glm::vec2(100, 100));
    EXPECT_EQ(t->delta, glm::vec2(30, -10));
    engine.Step(kDt);
    // The finger is still down, so it remains listed, but a frame without a move makes it
    // stationary with no delta.
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(input.PointerDelta(), glm::vec2(0, 0));
}

TEST_F(InputTest, FirstPointerStaysPrimaryWhileOthersComeAndGo) {
    input.PushPointerDown(1, {10, 10});
    input.PushPointerDown(2, {500, 500});
    engine.Step(kDt);
    EXPECT_EQ(input.PrimaryPointerId(), 1);
    input.PushPointerMove(2, {600, 600});
    input.PushPointerUp(2, {600, 600});
    engine.Step(kDt);
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.PointerReleasedThisFrame()) << "a second finger's release is not the primary's";
    EXPECT_EQ(input.PointerPosition(), glm::vec2(10, 10));
    // Pointer 1 is held and pointer 2 ended in this frame, so both are listed.
    EXPECT_EQ(input.Touches().size(), 2u);

    input.PushPointerUp(1, {12, 10});
    input.PushPointerDown(4, {50, 50}); // a new press after the primary let go takes over
    engine.Step(kDt);
    // The two flags come from different pointers: the release from 1, the press from 4.
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_EQ(input.PrimaryPointerId(), 4);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(50, 50));
}

TEST_F(InputTest, StrayEventsAreIgnored) {
    input.PushPointerUp(0, {1, 1});                     // release without a press
    input.PushPointerMove(7, {1, 1});                   // a touch moving without a press
    input.PushPointerMove(kMousePointerId, {300, 200}); // mouse hover moves the pointer
    engine.Step(kDt);
    EXPECT_FALSE(input.PointerReleasedThisFrame());
    EXPECT_TRUE(input.Touches().empty());
    // The hover moves the pointer without counting as a frame event.
    EXPECT_TRUE(input.FrameEvents().empty());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(300, 200));

    input.PushPointerDown(0, {5, 5});
    // Dropped whole while the pointer is down: it adds no event and does not move the position to
    // (9, 9).
    input.PushPointerDown(0, {9, 9}); // duplicate press
    engine.Step(kDt);
    EXPECT_EQ(input.FrameEvents().size(), 1u);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(5, 5));
}

TEST_F(InputTest, KeyPressedOnlyInTheFrameItWentDown) {
    input.PushKeyDown("Y");
    engine.Step(kDt);
    // Key names match regardless of case and surrounding spaces, so "Y", "y" and " Y " are one
    // key.
    EXPECT_TRUE(input.KeyPressedThisFrame("y"));
    EXPECT_TRUE(input.KeyHeld(" Y "));
    // A repeat for a key already held must not count as a new press.
    input.PushKeyDown("y"); // auto-repeat from the front end
    engine.Step(kDt);
    EXPECT_FALSE(input.KeyPressedThisFrame("Y"));
    EXPECT_TRUE(input.KeyHeld("Y"));
    input.PushKeyUp("Y");
    engine.Step(kDt);
    EXPECT_TRUE(input.KeyReleasedThisFrame("Y"));
    EXPECT_FALSE(input.KeyHeld("Y"));
    engine.Step(kDt);
    EXPECT_FALSE(input.KeyReleasedThisFrame("Y"));

    input.PushKeyDown("Space");
    input.PushKeyUp("space");
    engine.Step(kDt);
    EXPECT_TRUE(input.KeyPressedThisFrame("space")) << "a press shorter than a frame still counts";
    EXPECT_FALSE(input.KeyHeld("space"));
    EXPECT_FALSE(input.KeyPressedThisFrame("f"));
}

TEST_F(InputTest, ScreenSizeAppliesAtOnceAndNeverReachesZero) {
    input.SetScreenSize({720, 1280});
    EXPECT_EQ(input.ScreenSize(), glm::ivec2(720, 1280));
    EXPECT_EQ(input.ShorterSide(), 720.0f);
    // Each dimension is raised to at least 1 separately, so 0 and -5 both become 1.
    input.SetScreenSize({0, -5});
    EXPECT_EQ(input.ScreenSize(), glm::ivec2(1, 1));
}
