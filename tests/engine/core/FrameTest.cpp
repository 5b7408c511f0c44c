/*
 * Pins down what happens inside one engine step, and in which order. Component hooks, routines,
 * timed calls and phase hooks append names to a log or raise a counter; the tests then step the
 * engine and compare with a fixed result. The fixed-step accumulator and the scaled and unscaled
 * clocks are checked by feeding in chosen frame times. For the engine's own hooks no frame is run:
 * their order is read from the list of registered hooks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/ColliderNavSources.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/UiSystem.h"

using namespace eng;

namespace {

struct Recorder : Component {
    // Must be set before the first step, since the hooks use it without a null check.
    std::vector<std::string>* log = nullptr;
    void OnUpdate() override { log->push_back("update"); }
    void OnPhysicsStep() override { log->push_back("physics-hook"); }
    void OnLateUpdate() override { log->push_back("late"); }
};

struct Host : Component {};

// Suspends once, in the way that kind selects, and logs when resumed, so the entry's place in the
// log shows where the frame resumes that wait. The log is held by pointer and has to outlive the
// routine.
Routine WaitThenLog(std::vector<std::string>* log, int kind) {
    switch (kind) {
    case 0:
        co_await NextFrame{};
        break;
    case 1:
        co_await EndOfFrame{};
        break;
    case 2:
        co_await NextPhysicsStep{};
        break;
    }
    log->push_back(kind == 0 ? "routine-next-frame" : kind == 1 ? "routine-end-of-frame" : "routine-physics");
}

} // namespace

// The order of one frame is part of the engine's contract; docs/frame.md describes it.
TEST(Frame, OrderOfOneFrameIsFixed) {
    Engine engine;
    std::vector<std::string> log;
    GameObject* o = engine.CreateObject("o");
    o->AddComponent<Recorder>()->log = &log;
    auto* host = o->AddComponent<Host>();
    for (Phase p : {Phase::FrameStart, Phase::PhysicsStep, Phase::Input, Phase::Animate, Phase::Render,
                    Phase::FrameEnd}) {
        // Indexed by the value of the phase, so the names must follow the order of the
        // enumerators. Being static, the table can be used by the hooks after this loop has ended.
        static const char* names[] = {"frame-start", "physics-module", "input",
                                      "animate",     "render",         "frame-end"};
        engine.AddPhaseHook(p, names[static_cast<int>(p)], 0,
                            [&log, p](float) { log.push_back(names[static_cast<int>(p)]); });
    }
    engine.Step(1 / 60.f); // starts everything
    // Starting a routine runs it up to its wait, so these three are already suspended when the
    // measured frame begins.
    host->StartRoutine(WaitThenLog(&log, 0));
    host->StartRoutine(WaitThenLog(&log, 1));
    host->StartRoutine(WaitThenLog(&log, 2));
    host->Invoke("t", 0.0f, [&] { log.push_back("timed-call"); });
    // Drops what the starting frame logged, leaving the next step as the only one compared.
    log.clear();
    engine.Step(1 / 60.f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"frame-start", "physics-hook", "physics-module", "routine-physics",
                                        "input", "update", "timed-call", "routine-next-frame", "animate",
                                        "late", "render", "routine-end-of-frame", "frame-end"}));
}

TEST(Frame, PhysicsStepsFollowTheAccumulator) {
    Engine engine(EngineConfig{.fixedStep = 0.02f});
    int steps = 0;
    engine.AddPhaseHook(Phase::PhysicsStep, "test.count", 0, [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        EXPECT_TRUE(engine.GetTime().inPhysicsStep);
        ++steps;
    });
    engine.Step(0.01f);
    EXPECT_EQ(steps, 0);
    engine.Step(0.01f);
    EXPECT_EQ(steps, 1);
    // With nothing left over from the step before, 0.05 holds two steps of 0.02 and keeps 0.01 for
    // later, taking the count from 1 to 3.
    engine.Step(0.05f);
    EXPECT_EQ(steps, 3);
    // A very slow frame is capped: it never runs more than the configured number of steps.
    engine.Step(10.0f);
    EXPECT_LE(steps, 3 + engine.GetTime().maxPhysicsStepsPerFrame);
    engine.GetTime().scale = 0.0f;
    const int before = steps;
    // The equality also demands that the time cut off by the cap above is not caught up in later
    // frames.
    engine.Run(10, 0.1f);
    EXPECT_EQ(steps, before) << "a stopped clock runs no physics";
}

TEST(Frame, TimeScaleAffectsDeltaButNotUnscaled) {
    Engine engine;
    engine.GetTime().scale = 0.5f;
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(engine.GetTime().delta, 0.05f);
    EXPECT_FLOAT_EQ(engine.GetTime().unscaledDelta, 0.1f);
    // The running totals add up the matching deltas, so after a single step they equal them: 0.1
    // at half speed gives 0.05.
    EXPECT_NEAR(engine.GetTime().time, 0.05, 1e-6);
    EXPECT_NEAR(engine.GetTime().unscaledTime, 0.1, 1e-6);
}

// The engine's hooks sit in fixed slots of their phase, whatever order the modules were built in;
// docs/frame.md lists the same slots.
TEST(Frame, EngineHooksRunInTheirSlotsWhateverTheBuildOrder) {
    // Entries are the phase name and the hook name, in running order. "scenes.swap" stands in two
    // phases and so appears twice.
    const std::vector<std::string> expected = {
        "FrameStart nav.rebuild", "FrameStart nav.watch-colliders", "FrameStart audio",
        "FrameStart scenes.swap", "FrameStart remote-config",       "PhysicsStep physics.step",
        "Input input.sample",     "Input ui.layout-and-routing",    "Animate nav.agents",
        "Animate animation",      "FrameEnd physics.frame-end",     "FrameEnd scenes.swap",
        "FrameEnd url-opener"};
    const std::vector<std::function<void(Engine&)>> builders = {
        [](Engine& e) { e.State<UrlOpener>(); },    [](Engine& e) { e.State<AnimationSystem>(); },
        [](Engine& e) { e.State<UiSystem>(); },     [](Engine& e) { e.State<RemoteConfig>(); },
        [](Engine& e) { UseWalkableColliders(e); }, [](Engine& e) { e.State<SceneManager>(); },
        [](Engine& e) { e.State<AudioSystem>(); },  [](Engine& e) { e.State<PhysicsWorld>(); },
        [](Engine& e) { e.State<NavSystem>(); },    [](Engine& e) { e.State<Input>(); },
    };
    // Opposite build orders must give the same list, which shows that a hook's place does not
    // depend on when its module was first asked for.
    for (bool reversed : {false, true}) {
        Engine engine;
        if (reversed)
            for (auto it = builders.rbegin(); it != builders.rend(); ++it)
                (*it)(engine);
        else
            for (const auto& build : builders)
                build(engine);
        std::vector<std::string> names;
        for (const PhaseHookInfo& h : engine.PhaseHooks())
            names.push_back(std::string(PhaseName(h.phase)) + " " + h.name);
        EXPECT_EQ(names, expected) << (reversed ? "built in reverse" : "built in order");
    }
}

// Hooks run by order, then in the order added; they can be removed at any time, and a hook added
// while its phase runs joins that run only if its place is after the running hook.
TEST(Frame, PhaseHooksRunByOrderAndCanBeAddedAndRemovedWhileTheyRun) {
    Engine engine;
    std::vector<std::string> log;
    // The hook outlives this call, so it copies the name and the extra action; the log is shared
    // by reference. Without an extra action it only logs.
    auto add = [&](const std::string& name, int order, std::function<void()> also = {}) {
        return engine.AddPhaseHook(Phase::Animate, name, order, [&log, name, also](float) {
            log.push_back(name);
            if (also) also();
        });
    };
    PhaseHookId late = add("late", 300);
    add("early", 100);
    PhaseHookId middle = add("middle", 200);
    add("middle too", 200);
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "middle", "middle too", "late"}));

    engine.RemovePhaseHook(middle);
    engine.RemovePhaseHook(middle); // twice: nothing else goes
    // Declared before the hook that removes itself. The lambda reads it by reference during a
    // later step, when the id has been stored.
    PhaseHookId self{};
    // Runs at 150. "late" at 300 is removed before its turn, 250 is still ahead and joins this
    // step, and 50 has been passed and waits for the next one.
    self = add("once", 150, [&] {
        engine.RemovePhaseHook(self);
        engine.RemovePhaseHook(late);
        add("added after", 250);
        add("added before", 50);
    });
    log.clear();
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "once", "middle too", "added after"}));
    log.clear();
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"added before", "early", "middle too", "added after"}));
    // Left are the hooks at 50, 100, 200 and 250; "once" removed itself and so added its pair a
    // single time.
    EXPECT_EQ(engine.PhaseHooks().size(), 4u);
}
