/*
 * Checks on which frame an Animator reaches a given moment of a state's timeline, mostly by using
 * events as probes. The tests build a controller, step an engine by a fixed dt, and compare the
 * frames a Recorder noted, or the normalised time, with figures worked out by hand. Frames count
 * from 1, and a frame covers the time after the previous frame's end up to and including its own
 * end; the moment of entry also belongs to the first frame. Tests with a table of cases use a new
 * Engine for each, so counting restarts, while the others must add up the frames already run.
 */
#include <cmath>
#include <ostream>

#include "AnimTestKit.h"

using namespace animtest;

namespace {

struct EventFrameCase {
    // Step length and event time are in seconds; the state itself lasts 2 s, so eventTime must lie
    // in 0 to 2.
    float dt;
    float eventTime;
    uint64_t frame; // the first frame whose end time reaches the event time
};

// GoogleTest finds this overload by argument lookup and prints the case in readable form when it
// fails.
void PrintTo(const EventFrameCase& c, std::ostream* os) {
    *os << "dt " << c.dt << ", event at " << c.eventTime << ", frame " << c.frame;
}

class EventFrame : public AnimFixture, public ::testing::WithParamInterface<EventFrameCase> {};

} // namespace

TEST_P(EventFrame, EventFiresOnceOnTheFrameThatCrossesItsTime) {
    const auto& c = GetParam();
    MakeAnimator(Controller({State("Idle", 2.0f, false, {Ev(c.eventTime, "Hit")})}));
    // Runs about 3 s, a second beyond the end of the state, so an event fired again after the end
    // would show up as an extra frame. The cast drops a fraction and the 2 makes up for it: dt 0.3
    // gives 10 + 2 = 12 frames.
    engine.Run(static_cast<int>(3.0f / c.dt) + 2, c.dt);
    // Comparing the whole list checks both the frame and that there was a single call.
    EXPECT_EQ(recorder->FramesOf("Hit"), std::vector<uint64_t>{c.frame});
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, EventFrame,
                         ::testing::Values(EventFrameCase{1 / 60.0f, 1.2f, 72}, // sums run above the mark
                                           EventFrameCase{0.02f, 1.2f, 60},     // sums run below the mark
                                           EventFrameCase{1 / 30.0f, 0.5f, 15},
                                           EventFrameCase{0.037f, 1.2f, 33}, // 1.184 < 1.2 <= 1.221
                                           EventFrameCase{0.1f, 0.25f, 3},
                                           EventFrameCase{1 / 60.0f, 0.0f, 1}, // the entry time counts
                                           EventFrameCase{0.3f, 2.0f, 7}));    // the very end counts

TEST_F(AnimFixture, LoopingStateFiresOncePerCycleEvenWhenAFrameSpansCycles) {
    // Begin sits on the loop boundary and Hit inside the cycle, because the boundary is where an
    // event could be lost or doubled.
    MakeAnimator(Controller({State("Swim", 0.5f, true, {Ev(0.0f, "Begin"), Ev(0.2f, "Hit")})}));
    engine.Run(150, 1 / 60.0f);
    // 0.2 s is 12 frames and a cycle of 0.5 s is 30, so Hit follows at 12 + 30n.
    EXPECT_EQ(recorder->FramesOf("Hit"), (std::vector<uint64_t>{12, 42, 72, 102, 132}));
    // Entry counts for frame 1. After that the boundary belongs to the frame that ends on it, so
    // the second Begin is on frame 30 and not 31.
    EXPECT_EQ(recorder->FramesOf("Begin"), (std::vector<uint64_t>{1, 30, 60, 90, 120, 150}));

    // A 0.1 s loop stepped by 0.25 s: every cycle's event, in order, with the boundary on frame 1.
    MakeAnimator(Controller({State("Spin", 0.1f, true, {Ev(0.05f, "Tick")})}));
    engine.Step(0.25f);
    EXPECT_EQ(recorder->FramesOf("Tick").size(), 3u) << "0.05, 0.15, 0.25";
    // This step covers 0.25 to 0.5 with its start left out; the tick at 0.25 was already given to
    // the step before, which leaves 0.35 and 0.45.
    engine.Step(0.25f);
    EXPECT_EQ(recorder->FramesOf("Tick").size(), 5u) << "0.35, 0.45";
}

TEST_F(AnimFixture, EndOfAStateThatDoesNotLoopIsSeenOnTheFrameItIsReached) {
    struct Case {
        float dt, length;
    };
    // 120 x 0.01 falls short of 1.2 by more than a float step of the normalised time.
    for (const Case& c : {Case{1 / 60.0f, 1.0f}, Case{0.02f, 1.0f}, Case{0.01f, 1.2f}, Case{0.037f, 1.0f},
                          Case{0.1f, 1.0f}}) {
        Engine fresh;
        GameObject* o = fresh.CreateObject("figure");
        auto* a = o->AddComponent<Animator>();
        a->SetController(Controller({State("Return", c.length)}));
        // Rounds up to the first whole frame at or past the end: 1.0 / 0.037 is 27.03, so 28. The
        // 1e-4 absorbs the error of a float dt; without it a quotient a hair above 60 would become
        // 61.
        const auto expected = static_cast<uint64_t>(std::ceil(static_cast<double>(c.length) / c.dt - 1e-4));
        uint64_t reached = 0;
        // The limit of 500 steps stops a state that does not end from hanging the test; reached
        // then stays 0 and the comparison fails.
        for (int i = 0; i < 500 && !reached; ++i) {
            fresh.Step(c.dt);
            if (a->GetCurrentStateInfo(0).normalisedTime >= 1.0f) reached = fresh.GetTime().frame;
        }
        EXPECT_EQ(reached, expected) << "dt " << c.dt << " length " << c.length;
        fresh.Run(10, c.dt);
        // Code that waits for the end must compare with >= 1, since normalised time is not held at
        // 1.
        EXPECT_GT(a->GetCurrentStateInfo(0).normalisedTime, 1.0f) << "time runs on past the end";
    }
}

TEST_F(AnimFixture, PlayFromANormalisedTimeSkipsEarlierEvents) {
    auto* a = MakeAnimator(
        Controller({State("Idle", 1.0f, true),
                    State("Catch", 2.0f, false, {Ev(0.5f, "Begin"), Ev(1.0f, "Hit"), Ev(1.5f, "Finish")})}));
    engine.Step(1 / 60.0f);
    // The last argument is a share of the length, not seconds: 0.5 of 2 s starts at 1.0 s, past
    // Begin and exactly on Hit. The state changes at once, before the next step, as the next two
    // checks show.
    a->Play("Catch", 0, 0.5f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Catch"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalisedTime, 0.5f);
    engine.Run(90, 1 / 60.0f);
    EXPECT_EQ(recorder->Ops(), (std::vector<std::string>{"Hit", "Finish"}))
        << "an event at the start time fires";
    EXPECT_EQ(recorder->FramesOf("Hit"), std::vector<uint64_t>{2});
    // Play came after frame 1, so frame 2 ends 1/60 s into the playback. Finish lies 0.5 s, or 30
    // frames, after the start, which makes it frame 31.
    EXPECT_EQ(recorder->FramesOf("Finish"), std::vector<uint64_t>{31});

    // Without a time, playing the current state keeps it running; playing another starts it at 0.
    const float before = a->GetCurrentStateInfo(0).normalisedTime;
    a->Play("Catch");
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalisedTime, before);
    a->Play("Idle");
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalisedTime, 0.0f);
    // Giving a time does not make an unknown name count either; Idle stays current. The check
    // below also shows that a state answers to its name with the layer in front.
    a->Play("NoSuchState", 0, 0.0f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Base Layer.Idle")) << "unknown states are ignored";
}

TEST_F(AnimFixture, SpeedsAndTimeScaleStretchTheTimeline) {
    struct Case {
        float animatorSpeed, stateSpeed, timeScale;
        bool unscaled;
        uint64_t frame;
    };
    // The event lies at 1.0 s, which is frame 60 at normal speed. The speeds and the time scale
    // multiply, so the expected frame is 60 / (animatorSpeed * stateSpeed * timeScale): a state
    // speed of 0.5 gives 120. With unscaled set, timeScale drops out, so even a scale of 0 gives
    // 60.
    for (const Case& c :
         {Case{1, 1, 1, false, 60}, Case{2, 1, 1, false, 30}, Case{1, 0.5f, 1, false, 120},
          Case{1, 1, 0.5f, false, 120}, Case{1, 1, 0.5f, true, 60}, Case{1, 1, 0, true, 60}}) {
        Engine fresh;
        auto& registry = fresh.State<Registry>();
        uint64_t hit = 0;
        // The handler notes the frame on which the operation ran. It captures hit by reference,
        // and hit is declared anew for each case, so 0 means the event was not heard.
        registry.RegisterOp<Recorder>(
            "Hit", [&](Recorder& r, const CallArg&) { hit = r.GetEngine().GetTime().frame; });
        GameObject* o = fresh.CreateObject("figure");
        o->AddComponent<Recorder>();
        auto* a = o->AddComponent<Animator>();
        auto controller = Controller({State("Idle", 2.0f, false, {Ev(1.0f, "Hit")})});
        controller->layers[0].states[0].speed = c.stateSpeed;
        a->SetController(controller);
        a->SetSpeed(c.animatorSpeed);
        a->SetUseUnscaledTime(c.unscaled);
        fresh.GetTime().scale = c.timeScale;
        // Must exceed 120, the latest frame expected in the table.
        fresh.Run(200, 1 / 60.0f);
        EXPECT_EQ(hit, c.frame) << c.animatorSpeed << " " << c.stateSpeed << " " << c.timeScale;
    }
}

TEST_F(AnimFixture, HiddenOrDisabledAnimatorsDoNotAdvance) {
    GameObject* o = nullptr;
    auto* a = MakeAnimator(
        Controller({State("Idle", 1.0f, false, {Ev(0.0f, "Begin"), Ev(0.5f, "Hit")}), State("Other", 1.0f)}),
        &o);
    engine.Run(15, 1 / 60.0f);
    a->SetEnabled(false);
    engine.Run(60, 1 / 60.0f);
    // Only the 15 enabled frames count: 15/60 s of a 1 s state. The engine's frame number still
    // ran on to 75.
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalisedTime, 0.25f);
    a->SetEnabled(true); // a paused component goes on where it was
    engine.Run(15, 1 / 60.0f);
    // 15 frames before the pause, 60 during it and 15 after: the state is at 0.5 s on frame 90.
    EXPECT_EQ(recorder->FramesOf("Hit"), std::vector<uint64_t>{90});

    // Leaves the default state first, so that the return to Idle below can be told from simply
    // staying there.
    a->Play("Other");
    o->SetActive(false);
    engine.Run(60, 1 / 60.0f);
    // Begin on frame 1 and Hit on frame 90; the 60 hidden frames added nothing.
    EXPECT_EQ(recorder->calls.size(), 2u);
    o->SetActive(true); // a shown object starts afresh from its default state
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalisedTime, 0.0f);
    engine.Step(1 / 60.0f);
    // Showing the object counts as a new entry, so the event at 0 fires again. The frame is 15 +
    // 60 + 15 + 60 + 1 = 151.
    EXPECT_EQ(recorder->FramesOf("Begin"), (std::vector<uint64_t>{1, 151}));

    // With this set, hiding and showing leaves the current state in place instead of going back to
    // Idle.
    a->SetKeepStateWhenHidden(true);
    a->Play("Other");
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Other"));
}
