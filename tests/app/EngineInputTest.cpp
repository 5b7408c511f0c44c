/*
 * Checks the way of pointer and key events from SDL into the engine's Input and on to a UI button.
 * EngineInputSink turns pointer events into engine touches and gives fingers small numbers;
 * InputBridge sits before it, converts window positions to drawable pixels and drops SDL's
 * duplicate events. The first tests feed the sink directly, while the BridgeToButton fixture sends
 * raw SDL events through both. Events are handed over first and the engine is stepped afterwards,
 * since the checks read the state of that step.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "app/desktop/EngineInput.h"
#include "app/desktop/InputBridge.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace eng;
using app::desktop::EngineInputSink;
using app::desktop::PointerPhase;

namespace {

constexpr float kDt = 1.0f / 60.0f;

app::desktop::PointerEvent Pointer(PointerPhase phase, int64_t id, glm::vec2 at) {
    return {phase, id, at};
}

// Ids of the pointers still down, in the order Input lists them. A touch released in the current
// step can still be listed as Ended, so it is filtered out here.
std::vector<int> HeldIds(const Input& input) {
    std::vector<int> ids;
    for (const Touch& t : input.Touches())
        if (t.phase != TouchPhase::Ended) ids.push_back(t.id);
    return ids;
}

} // namespace

TEST(EngineInput, TheMouseIsTheEnginesMousePointerAndFingersAreNumberedFromZero) {
    Engine engine;
    Input& input = engine.State<Input>();
    EngineInputSink sink(engine);
    // Pointer id 0 stands for the mouse on the sink's side; other ids are fingers. Fingers 8 and 4
    // therefore become 0 and 1, in the order they went down.
    sink.OnPointer(Pointer(PointerPhase::Down, 0, {10, 20}));
    sink.OnPointer(Pointer(PointerPhase::Down, 8, {100, 200})); // SDL finger ids can be anything
    sink.OnPointer(Pointer(PointerPhase::Down, 4, {300, 400}));
    engine.Step(kDt);
    EXPECT_EQ(HeldIds(input), (std::vector<int>{kMousePointerId, 0, 1}));
    EXPECT_EQ(input.PrimaryPointerId(), kMousePointerId);
    ASSERT_NE(input.FindTouch(1), nullptr);
    EXPECT_EQ(input.FindTouch(1)->position, glm::vec2(300, 400));

    // A lifted finger's number is given to the next finger down; the others keep theirs.
    sink.OnPointer(Pointer(PointerPhase::Up, 8, {110, 210}));
    // Finger 8 has just given back number 0, so finger 6 takes it within the same step, while
    // finger 4 stays number 1.
    sink.OnPointer(Pointer(PointerPhase::Down, 6, {50, 60}));
    sink.OnPointer(Pointer(PointerPhase::Move, 4, {320, 420}));
    engine.Step(kDt);
    // The new finger comes last in the list although its number is lower: the order follows the
    // presses, not the ids.
    EXPECT_EQ(HeldIds(input), (std::vector<int>{kMousePointerId, 1, 0}));
    // Finger 4 went from (300, 400) to (320, 420) between the two steps.
    EXPECT_EQ(input.FindTouch(1)->delta, glm::vec2(20, 20));
    EXPECT_EQ(input.FindTouch(0)->position, glm::vec2(50, 60));

    // Letting go of everything (focus lost) releases each pointer where it was, and the keys.
    sink.OnKey("Left Shift", true);
    // The press gets a step of its own, so that the release below falls into a later frame and can
    // be seen as one.
    engine.Step(kDt);
    EXPECT_TRUE(input.KeyHeld("left shift")) << "SDL's key names are the engine's";
    sink.OnReleaseAll();
    engine.Step(kDt);
    EXPECT_TRUE(HeldIds(input).empty());
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    // OnReleaseAll takes no positions, so the mouse is released at its last known place, where it
    // was pressed.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(10, 20));
    EXPECT_TRUE(input.KeyReleasedThisFrame("left shift"));
    EXPECT_EQ(sink.HeldPointers(), 0u);
}

TEST(EngineInput, AFreeMouseMovesThePointerAndStrayEventsAreDropped) {
    Engine engine;
    Input& input = engine.State<Input>();
    EngineInputSink sink(engine);
    sink.OnPointer(Pointer(PointerPhase::Move, 0, {40, 50}));
    sink.OnPointer(Pointer(PointerPhase::Move, 3, {1, 1})); // a finger that never went down
    sink.OnPointer(Pointer(PointerPhase::Up, 5, {1, 1}));
    // A key that was never pressed: its release must not show up in the engine.
    sink.OnKey("Y", false);
    engine.Step(kDt);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(40, 50));
    EXPECT_FALSE(input.PointerHeld());
    // A moving mouse without a held button sets the pointer position but makes no touch.
    EXPECT_TRUE(input.Touches().empty());
    EXPECT_FALSE(input.KeyReleasedThisFrame("y"));
}

TEST(EngineInput, ScreenSizeIsWrittenForTheCamerasAndTheUiAlike) {
    Engine engine;
    app::desktop::ApplyScreenSize(engine, {1280, 720});
    EXPECT_EQ(engine.State<Input>().ScreenSize(), glm::ivec2(1280, 720));
    EXPECT_EQ(engine.State<Screen>().width, 1280);
    EXPECT_EQ(engine.State<Screen>().height, 720);
    app::desktop::ApplyScreenSize(engine, {0, -3}); // a minimised window
    // Sizes below 1 are raised to 1 in each direction, so (0, -3) becomes (1, 1).
    EXPECT_EQ(engine.State<Input>().ScreenSize(), glm::ivec2(1, 1));
    EXPECT_EQ(engine.State<Screen>().width, 1);
}

namespace {

// A 200 x 100 window (drawable twice as large) with one button in its upper-right quarter.
class BridgeToButton : public ::testing::Test {
protected:
    BridgeToButton() {
        app::desktop::ApplyScreenSize(engine, {400, 200});
        GameObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* o = engine.CreateObject("Button", canvas);
        auto* rt = o->AddComponent<RectTransform>();
        // Around the centre (300, 150) this size covers x from 250 to 350 and y from 125 to 175,
        // counted from the bottom left.
        rt->sizeDelta = {100, 50};
        rt->SetAnchoredPosition({100, 50}); // centred at (300, 150) on the screen
        o->AddComponent<Image>();
        o->AddComponent<Button>()->onClick.Add([this] { ++clicks; });
        // The result is not used; the call has the UI system in place before the first Step.
        engine.State<UiSystem>();
    }
    // Passes the window size and then the drawable size, which is twice as large. Window point
    // (150, 25) scales to (300, 50) from the top, and flipping it in a height of 200 gives y =
    // 150.
    void Send(const SDL_Event& e) { bridge.Handle(e, {200, 100}, {400, 200}, false, false); }
    // The default `which` of 0 plays a real mouse. SDL_TOUCH_MOUSEID instead marks an event that
    // SDL made from a touch.
    static SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window, so (0.75, 0.25) is the same spot as
    // window point (150, 25). A touch id of SDL_MOUSE_TOUCHID marks a copy made from the mouse.
    static SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID touch, SDL_FingerID finger = 0) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    Engine engine;
    // The bridge refers to the sink and the sink to the engine, so these members must stay
    // declared in this order.
    EngineInputSink sink{engine};
    app::desktop::InputBridge bridge{sink};
    int clicks = 0;
};

} // namespace

TEST_F(BridgeToButton, AMouseClickInWindowPointsReachesTheButton) {
    // Window point (150, 25) is pixel (300, 150) from the bottom left of the drawable.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 150, 25));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 150, 25));
    // Press and release arrive before the same step and must still make one full click.
    engine.Step(kDt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(engine.State<Input>().PointerPosition(), glm::vec2(300, 150));
    // The lower-left quarter holds no button.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 75));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 50, 75));
    // Point (50, 75) becomes pixel (100, 50), well outside the button, so the count must stay at
    // 1.
    engine.Step(kDt);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BridgeToButton, ATouchReachesTheButtonOnceAndCopiesOfEitherKindAreDropped) {
    Send(Finger(SDL_FINGERDOWN, 0.75f, 0.25f, 7, 42));
    // SDL's mouse copy of the same touch.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 150, 25, SDL_TOUCH_MOUSEID));
    engine.Step(kDt);
    // Two press events were sent, but only the finger may count as a touch.
    ASSERT_EQ(engine.State<Input>().Touches().size(), 1u);
    EXPECT_EQ(engine.State<Input>().Touches()[0].id, 0) << "the first finger is finger 0";
    Send(Finger(SDL_FINGERUP, 0.75f, 0.25f, 7, 42));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 150, 25, SDL_TOUCH_MOUSEID));
    engine.Step(kDt);
    EXPECT_EQ(clicks, 1);

    // A touch copy of a mouse press (SDL's mouse-touch events) is not a second press...
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 150, 25));
    Send(Finger(SDL_FINGERDOWN, 0.75f, 0.25f, SDL_MOUSE_TOUCHID));
    engine.Step(kDt);
    // A held mouse button is listed as a touch too, so a count of 1 means that the copy was
    // dropped.
    EXPECT_EQ(engine.State<Input>().Touches().size(), 1u);
    Send(MouseButton(SDL_MOUSEBUTTONUP, 150, 25));
    Send(Finger(SDL_FINGERUP, 0.75f, 0.25f, SDL_MOUSE_TOUCHID));
    engine.Step(kDt);
    EXPECT_EQ(clicks, 2);

    // ...unless the mouse is asked to play a finger, when the copy is the press.
    bridge.SetMouseAsTouch(true);
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 150, 25));
    Send(Finger(SDL_FINGERDOWN, 0.75f, 0.25f, SDL_MOUSE_TOUCHID));
    engine.Step(kDt);
    ASSERT_EQ(engine.State<Input>().Touches().size(), 1u);
    // With the mouse playing a finger the roles swap: the real mouse events are dropped and the
    // copy is taken, which shows in the id.
    EXPECT_NE(engine.State<Input>().Touches()[0].id, kMousePointerId);
    Send(MouseButton(SDL_MOUSEBUTTONUP, 150, 25));
    Send(Finger(SDL_FINGERUP, 0.75f, 0.25f, SDL_MOUSE_TOUCHID));
    engine.Step(kDt);
    // Three presses were made in this test, each with a copy, and each counts once.
    EXPECT_EQ(clicks, 3);
}
