/*
 * Checks routines and timed calls, both of which belong to a component and advance as the engine
 * steps. A routine runs inside StartRoutine up to its first wait, and frames of 0.1 s then resume
 * it, so expected results follow from counting frames. The tests also cover nested routines, the
 * ways to stop one, and what happens to pending work when its owner is hidden or destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

struct Host : Component {
    std::vector<std::string> log;

    Routine Counter(float wait, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitSeconds{wait};
            log.push_back("tick" + std::to_string(i));
        }
    }
    Routine Child() {
        log.push_back("child-begin");
        co_await NextFrame{};
        log.push_back("child-end");
    }
    Routine Parent() {
        log.push_back("parent-begin");
        co_await Child();
        log.push_back("parent-end");
    }
    Routine Immediate() {
        log.push_back("ran");
        co_return;
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    // Declared after the engine, because its initializer creates the host in it.
    Host* host = engine.CreateObject("host")->AddComponent<Host>();
    void Frames(int n) { engine.Run(n, 0.1f); }
};

} // namespace

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndResumesAfterTheSeconds) {
    // Three frames reach only 0.3 s, so the first tick comes in the fourth, at 0.4 s. The second
    // wait starts there and is due at 0.75 s, which the eighth frame passes.
    host->StartRoutine(host->Counter(0.35f, 2));
    EXPECT_TRUE(host->log.empty());
    Frames(3); // 0.3 s
    EXPECT_TRUE(host->log.empty());
    Frames(1); // 0.4 s
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick0"}));
    Frames(4);
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick0", "tick1"}));
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItFirst) {
    host->StartRoutine(host->Parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    // A single frame is enough for both: when the child ends, its parent carries on in the same
    // frame.
    Frames(1);
    EXPECT_EQ(host->log,
              (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, ARoutineWithoutWaitsFinishesAtStart) {
    // Handle 0 means that nothing is left running, as the routine ended inside the call.
    EXPECT_EQ(host->StartRoutine(host->Immediate()), 0u);
    EXPECT_EQ(host->log, (std::vector<std::string>{"ran"}));
}

TEST_F(RoutineTest, StoppedByHandleByOwnerAndWhenHiddenOrDestroyed) {
    struct Case {
        const char* name;
        std::function<void(Host&, RoutineHandle)> stop;
    };
    const Case cases[] = {
        {"by handle", [](Host& h, RoutineHandle r) { h.StopRoutine(r); }},
        {"all of the owner", [](Host& h, RoutineHandle) { h.StopAllRoutines(); }},
        {"owner hidden", [](Host& h, RoutineHandle) { h.Object().SetActive(false); }},
        {"owner destroyed", [](Host& h, RoutineHandle) { h.GetEngine().Destroy(&h.Object()); }},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case, so the final count of zero speaks of this routine alone.
        Engine e;
        Host* h = e.CreateObject("h")->AddComponent<Host>();
        RoutineHandle r = h->StartRoutine(h->Counter(0.1f, 5));
        EXPECT_TRUE(h->IsRoutineRunning(r)) << c.name;
        // After the "owner destroyed" case the plain pointer may no longer be used; the reference
        // reads null instead, and the log check is skipped.
        Ref<Host> ref = h;
        c.stop(*h, r);
        e.Run(10, 0.1f);
        EXPECT_EQ(e.RoutineCount(), 0u) << c.name;
        if (Host* live = ref.Get()) {
            EXPECT_TRUE(live->log.empty()) << c.name;
        }
    }
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
    bool ready = false;
    struct Waiter : Component {
        bool done = false;
        Routine Wait(bool* flag) {
            // The condition looks through the pointer each time it is checked, so it sees the test
            // change the flag later.
            co_await WaitUntil{[flag] { return *flag; }};
            done = true;
        }
    };
    auto* w = engine.CreateObject("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Wait(&ready));
    Frames(3);
    EXPECT_FALSE(w->done);
    ready = true;
    Frames(1);
    EXPECT_TRUE(w->done);
}

TEST_F(RoutineTest, TimedCallsByName) {
    int a = 0, b = 0;
    host->Invoke("a", 0.25f, [&] { ++a; });
    // Due at 0.1, 0.3 and 0.5 s: one call after two frames and three after five.
    host->InvokeRepeating("b", 0.1f, 0.2f, [&] { ++b; });
    EXPECT_TRUE(host->IsInvoking("a"));
    Frames(2); // 0.2 s
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Frames(1); // 0.3 s
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(host->IsInvoking("a"));
    Frames(2); // 0.5 s
    EXPECT_EQ(b, 3);
    host->CancelInvoke("b");
    Frames(5);
    EXPECT_EQ(b, 3);
    host->Invoke("x", 1.0f, [&] { ++a; });
    host->Invoke("y", 1.0f, [&] { ++a; });
    // Without a name, the call drops both pending calls. The 20 frames below cover 2 s, well past
    // their delay of 1 s, and a stays at 1.
    host->CancelInvoke();
    Frames(20);
    EXPECT_EQ(a, 1);
}

TEST_F(RoutineTest, ZeroDelayRunsNextFrameAndDestroyDropsCalls) {
    int n = 0;
    engine.Step(0.1f);
    host->Invoke("z", 0.0f, [&] { ++n; });
    EXPECT_EQ(n, 0);
    engine.Step(0.1f);
    EXPECT_EQ(n, 1);
    host->Invoke("late", 0.5f, [&] { ++n; });
    // The owner goes before the 0.5 s are over, so the call never comes although ten frames cover
    // a full second.
    engine.Destroy(&host->Object());
    Frames(10);
    EXPECT_EQ(n, 1);
}
