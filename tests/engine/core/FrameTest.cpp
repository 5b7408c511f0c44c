#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    void OnUpdate() override { log->push_back("update"); }
    void OnPhysicsStep() override { log->push_back("physics-hook"); }
    void OnLateUpdate() override { log->push_back("late"); }
};

struct Host : Component {};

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
        static const char* names[] = {"frame-start", "physics-module", "input",
                                      "animate",     "render",         "frame-end"};
        engine.AddPhaseHook(p, [&log, p](float) { log.push_back(names[static_cast<int>(p)]); });
    }
    engine.Step(1 / 60.f); // starts everything
    host->StartRoutine(WaitThenLog(&log, 0));
    host->StartRoutine(WaitThenLog(&log, 1));
    host->StartRoutine(WaitThenLog(&log, 2));
    host->Invoke("t", 0.0f, [&] { log.push_back("timed-call"); });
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
    engine.AddPhaseHook(Phase::PhysicsStep, [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        EXPECT_TRUE(engine.GetTime().inPhysicsStep);
        ++steps;
    });
    engine.Step(0.01f);
    EXPECT_EQ(steps, 0);
    engine.Step(0.01f);
    EXPECT_EQ(steps, 1);
    engine.Step(0.05f);
    EXPECT_EQ(steps, 3);
    // A very slow frame is capped: it never runs more than the configured number of steps.
    engine.Step(10.0f);
    EXPECT_LE(steps, 3 + engine.GetTime().maxPhysicsStepsPerFrame);
    engine.GetTime().scale = 0.0f;
    const int before = steps;
    engine.Run(10, 0.1f);
    EXPECT_EQ(steps, before) << "a stopped clock runs no physics";
}

TEST(Frame, TimeScaleAffectsDeltaButNotUnscaled) {
    Engine engine;
    engine.GetTime().scale = 0.5f;
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(engine.GetTime().delta, 0.05f);
    EXPECT_FLOAT_EQ(engine.GetTime().unscaledDelta, 0.1f);
    EXPECT_NEAR(engine.GetTime().time, 0.05, 1e-6);
    EXPECT_NEAR(engine.GetTime().unscaledTime, 0.1, 1e-6);
}
