/*
 * Checks the timing of delayed and repeated actions and of the host that keeps coroutines running.
 * Components get wired calls to a Recorder, the engine is advanced in fixed frames, and the
 * recorded ids and frame numbers show what fired and when. Frame counts stop just short of a
 * deadline or go slightly past it, since sums of a rounded frame time need not land exactly on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/core/DelayedActions.h"
#include "game/core/RoutineHost.h"

using namespace game;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// A wired-call target that logs each call with the frame it came in.
struct Recorder : eng::Component {
    std::vector<std::pair<int, uint64_t>> calls; // (argument, frame)
};

class DelayedActionsTest : public ::testing::Test {
protected:
    DelayedActionsTest() {
        // The operation is registered for the Recorder type under "Log", the name that the calls
        // built by Call refer to. Storing the frame lets tests compare times as well as order.
        engine.State<eng::Registry>().RegisterOp<Recorder>("Log", [](Recorder& r, const eng::CallArg& a) {
            r.calls.emplace_back(a.AsInt(), r.GetEngine().GetTime().frame);
        });
        target = engine.CreateObject("Target")->AddComponent<Recorder>();
    }
    eng::WiredCallList Call(int id) {
        eng::WiredCallList list;
        // The trailing false keeps the stored id as the argument instead of one passed by the
        // caller.
        list.calls.push_back({target, "Log", eng::CallArg{id}, false});
        return list;
    }
    std::vector<int> Ids() const {
        std::vector<int> out;
        for (auto [id, frame] : target->calls)
            out.push_back(id);
        return out;
    }
    uint64_t Frame() const { return engine.GetTime().frame; }
    eng::Engine engine;
    Recorder* target = nullptr;
};
} // namespace

TEST_F(DelayedActionsTest, SequenceRunsUndelayedEntriesWithThePreviousOne) {
    auto* seq = engine.CreateObject("Seq")->AddComponent<DelayedActionSequence>();
    seq->actions.push_back({Call(1), 0.0f});
    seq->actions.push_back({Call(2), 1.0f});
    seq->actions.push_back({Call(3), 0.0f});
    engine.Step(kFrame);
    seq->Run();
    EXPECT_EQ(Ids(), std::vector<int>{1}); // at once
    // 59 frames fall just short of the one-second delay, and the two after them carry the run past
    // it.
    engine.Run(59, kFrame);
    EXPECT_EQ(Ids(), std::vector<int>{1});
    engine.Run(2, kFrame);
    ASSERT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
    // Equal frame numbers show that entry 3, with no delay, ran together with entry 2 and not a
    // frame later.
    EXPECT_EQ(target->calls[1].second, target->calls[2].second);
}

TEST_F(DelayedActionsTest, RunningASequenceAgainRestartsIt) {
    auto* seq = engine.CreateObject("Seq")->AddComponent<DelayedActionSequence>();
    seq->actions.push_back({Call(1), 0.0f});
    seq->actions.push_back({Call(2), 1.0f});
    seq->actions.push_back({Call(3), 0.0f});
    engine.Step(kFrame);
    seq->Run();
    engine.Run(30, kFrame);
    seq->Run();
    EXPECT_EQ(Ids(), (std::vector<int>{1, 1}));
    // Now 75 frames have passed since the first run and 45 since the second. Had the first
    // survived, its 2 and 3 would already be logged; after 20 more frames the second run reaches
    // 65 and logs them once.
    engine.Run(45, kFrame); // past the first run's second, before the new one's
    EXPECT_EQ(Ids(), (std::vector<int>{1, 1}));
    engine.Run(20, kFrame);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 1, 2, 3}));
}

TEST_F(DelayedActionsTest, RunnerRunsEveryStartedRun) {
    auto* runner = engine.CreateObject("Runner")->AddComponent<DelayedActionRunner>();
    runner->action = Call(7);
    runner->delay = 0.5f;
    engine.Step(kFrame);
    runner->Run();
    engine.Run(15, kFrame);
    // The second run starts 15 frames into the first one's 30 and must not cancel it. The first
    // fires at about frame 30 and the second at about 45, within the 46 frames run in total.
    runner->Run();
    engine.Run(15, kFrame);
    EXPECT_EQ(Ids(), std::vector<int>{7});
    engine.Run(16, kFrame);
    EXPECT_EQ(Ids(), (std::vector<int>{7, 7}));
}

TEST_F(DelayedActionsTest, RepeaterWaitsItsOffsetThenFiresEveryDuration) {
    auto* o = engine.CreateDetached("Repeater");
    auto* repeater = o->AddComponent<ActionRepeater>();
    // Equal ends of the range make the interval a fixed 2 s. The object is detached so that these
    // fields are set before the repeater starts.
    repeater->durationRange = {2.0f, 2.0f};
    repeater->offset = 1.0f;
    repeater->action = Call(1);
    engine.Spawn(o);
    const uint64_t start = Frame();
    engine.Run(60 * 9 + 5, kFrame);
    // The offset comes before the first full interval, so calls fall near 3, 5, 7 and 9 s. The run
    // lasts 545 frames, about 9.08 s, which takes in the fourth.
    ASSERT_EQ(target->calls.size(), 4u);
    const double firstAt = (target->calls[0].second - start) * kFrame;
    EXPECT_NEAR(firstAt, 3.0, 2 * kFrame);
    for (size_t i = 1; i < target->calls.size(); ++i)
        EXPECT_NEAR((target->calls[i].second - target->calls[i - 1].second) * kFrame, 2.0, 2 * kFrame);
}

TEST_F(DelayedActionsTest, RepeaterOnUnscaledTimeIgnoresTheTimeScale) {
    auto* repeater = engine.CreateObject("Repeater")->AddComponent<ActionRepeater>();
    repeater->durationRange = {1.0f, 1.0f};
    repeater->useUncaledTime = true;
    repeater->action = Call(1);
    engine.GetTime().scale = 0.1f;
    // 62 frames are about 1.03 s of real time but only 0.1 s at this scale, so a repeater on
    // scaled time would not have fired.
    engine.Run(62, kFrame);
    EXPECT_EQ(target->calls.size(), 1u);
}

namespace {
// The coroutine keeps a reference to the counter, so the caller's int must outlive the wait.
eng::Routine WaitThen(float s, int& out) {
    co_await eng::WaitSeconds{s};
    ++out;
}
} // namespace

TEST(RoutineHostTest, HostsRoutinesAcrossSceneUnloadsAndRecreatesItself) {
    eng::Engine engine;
    int done = 0;
    RoutineHost::RunRoutine(engine, WaitThen(0.5f, done));
    RoutineHost* first = &RoutineHost::Instance(engine);
    // The routine is still waiting when the scene is unloaded. It finishes only if its host
    // survives, which the unchanged address below confirms.
    engine.UnloadSceneObjects(engine.ActiveScene());
    engine.Run(40, kFrame);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(&RoutineHost::Instance(engine), first);

    engine.Destroy(&first->Object());
    // The step lets the destruction take effect before the host is asked for again. After it, the
    // old pointer must not be used.
    engine.Step(kFrame);
    RoutineHost::RunRoutine(engine, WaitThen(0.1f, done));
    engine.Run(10, kFrame);
    EXPECT_EQ(done, 2);
}
