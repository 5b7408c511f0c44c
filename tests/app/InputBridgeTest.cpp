/*
 * Feeds raw window input to an InputBridge and compares what reaches a recording sink. The rule
 * under test is ownership: a press that was passed to the game keeps its moves and its release,
 * while a press that was withheld takes its release with it. The two flags given to Apply say
 * whether the inspector claims the pointer and the keyboard. The coordinate helpers are checked
 * separately, as plain functions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/InputBridge.h"

using namespace app::desktop;

namespace {

struct LogSink : InputSink {
    std::vector<PointerEvent> pointers;
    std::vector<std::pair<std::string, bool>> keys;
    int releases = 0;
    void OnPointer(const PointerEvent& e) override { pointers.push_back(e); }
    // The key is copied into a string, because a string_view does not keep its text alive after
    // the call.
    void OnKey(std::string_view key, bool down) override { keys.emplace_back(std::string(key), down); }
    void OnReleaseAll() override { ++releases; }
};

RawInput Mouse(RawInput::Kind kind, float x = 10, float y = 20) {
    RawInput r{kind};
    r.position = {x, y};
    return r;
}

} // namespace

TEST(InputBridge, WindowPointsBecomeBottomLeftScreenPixels) {
    // A 540x960 window whose drawable is twice as large (a high-density display).
    EXPECT_EQ(WindowToScreen({0, 0}, {540, 960}, {1080, 1920}), glm::vec2(0, 1920));
    // The scale of 2 turns (540, 960) into (1080, 1920), and flipping y gives 1920 - 1920 = 0.
    EXPECT_EQ(WindowToScreen({540, 960}, {540, 960}, {1080, 1920}), glm::vec2(1080, 0));
    // With no scaling only the flip remains: 960 - 200 = 760.
    EXPECT_EQ(WindowToScreen({100, 200}, {540, 960}, {540, 960}), glm::vec2(100, 760));
    // Finger positions are fractions of the screen: 0.25 * 1080 = 270, and 1920 - 0.25 * 1920 =
    // 1440.
    EXPECT_EQ(FingerToScreen({0.25f, 0.25f}, {1080, 1920}), glm::vec2(270, 1440));
}

TEST(InputBridge, APressThatStartedInTheGameIsReleasedEvenOverTheInspector) {
    LogSink sink;
    InputBridge bridge(sink);
    bridge.Apply(Mouse(RawInput::MouseDown), false, false);
    bridge.Apply(Mouse(RawInput::MouseMove, 50, 60), true, false); // dragged over the inspector
    bridge.Apply(Mouse(RawInput::MouseUp, 50, 60), true, false);
    ASSERT_EQ(sink.pointers.size(), 3u);
    EXPECT_EQ(sink.pointers[0].phase, PointerPhase::Down);
    EXPECT_EQ(sink.pointers[1].phase, PointerPhase::Move);
    EXPECT_EQ(sink.pointers[2].phase, PointerPhase::Up);
    EXPECT_EQ(sink.pointers[2].position, glm::vec2(50, 60));
}

TEST(InputBridge, PressesOnTheInspectorAndStrayReleasesNeverReachTheGame) {
    LogSink sink;
    InputBridge bridge(sink);
    bridge.Apply(Mouse(RawInput::MouseDown), true, false);
    bridge.Apply(Mouse(RawInput::MouseMove), true, false);
    // The inspector flag is clear here, so the withheld press alone must hold the release back.
    bridge.Apply(Mouse(RawInput::MouseUp), false, false);
    // Finger 3 never went down, so its release has no press to belong to.
    RawInput finger{RawInput::FingerUp};
    finger.finger = 3;
    bridge.Apply(finger, false, false);
    RawInput key{RawInput::KeyDown};
    key.key = "Y";
    bridge.Apply(key, false, true); // typing into an inspector field
    key.kind = RawInput::KeyUp;
    bridge.Apply(key, false, false);
    EXPECT_TRUE(sink.pointers.empty());
    EXPECT_TRUE(sink.keys.empty());
}

TEST(InputBridge, FingersAndKeysAreTrackedSeparatelyAndReleasedTogether) {
    LogSink sink;
    InputBridge bridge(sink);
    for (int64_t id : {1, 2}) {
        RawInput f{RawInput::FingerDown};
        f.finger = id;
        bridge.Apply(f, false, false);
    }
    RawInput move{RawInput::FingerMove};
    move.finger = 2;
    bridge.Apply(move, false, false);
    RawInput key{RawInput::KeyDown};
    key.key = "Space";
    bridge.Apply(key, false, false);
    // An auto-repeat of a held key is swallowed: one key event is expected after both calls.
    key.repeat = true;
    bridge.Apply(key, false, false);
    ASSERT_EQ(sink.pointers.size(), 3u);
    EXPECT_EQ(sink.pointers[2].id, 2);
    ASSERT_EQ(sink.keys.size(), 1u);

    // The sink gets a single release-all call instead of one release per finger and key, so the
    // pointer count stays at 3.
    bridge.ReleaseAll();
    EXPECT_EQ(sink.releases, 1);
    // After letting go, late releases of what was held are not passed on again.
    RawInput up{RawInput::FingerUp};
    up.finger = 1;
    bridge.Apply(up, false, false);
    key.kind = RawInput::KeyUp;
    bridge.Apply(key, false, false);
    EXPECT_EQ(sink.pointers.size(), 3u);
    EXPECT_EQ(sink.keys.size(), 1u);
}
