/*
 * Checks when and in what order the engine resumes waiting routines and runs timed calls. The
 * routines of Host wait once and then append their name to a shared log, so the log's order is the
 * order of execution. A test registers work through hosts made by Fixture, advances time with Step
 * or Run, and compares the whole log with the expected one. A host needs its log pointer set
 * before its first routine resumes, which Make does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

// Longer than the 0.05 s waits used below, so a single step makes them due.
constexpr float kFrame = 0.1f;

struct Host : Component {
    // Points at a log owned elsewhere. The routines dereference it without a check when they
    // resume.
    std::vector<std::string>* log = nullptr;
    // The name is taken by value because the coroutine keeps its parameters across the wait; a
    // reference to a temporary string would dangle by the time it is logged.
    Routine Seconds(std::string name, float s) {
        co_await WaitSeconds{s};
        log->push_back(name);
    }
    Routine Unscaled(std::string name, float s) {
        co_await WaitUnscaledSeconds{s};
        log->push_back(name);
    }
    Routine Frame(std::string name) {
        co_await NextFrame{};
        log->push_back(name);
    }
    Routine Until(std::string name, std::function<bool()> condition) {
        co_await WaitUntil{std::move(condition)};
        log->push_back(name);
    }
    // Runs the callback inside its own resumption, so a test can act on the scheduler in the
    // middle of a pass.
    Routine Stopper(std::string name, float s, std::function<void()> then) {
        co_await WaitSeconds{s};
        log->push_back(name);
        then();
    }
};

struct Fixture {
    Engine engine;
    std::vector<std::string> log;
    Host* Make(const char* name = "host") {
        Host* h = engine.CreateObject(name)->AddComponent<Host>();
        h->log = &log;
        return h;
    }
};

// Routines of every wait kind due in the same pass resume in the order they were started, whatever
// queue they waited in.
TEST(Scheduler, RoutinesDueTogetherResumeInStartOrder) {
    Fixture f;
    Host* a = f.Make("a");
    Host* b = f.Make("b");
    b->StartRoutine(b->Until("until", [] { return true; }));
    // Due later than the 0.01 s waits started after it, yet expected before them: all fall within
    // the same 0.1 s step, so only the start order counts.
    a->StartRoutine(a->Seconds("seconds late", 0.05f));
    b->StartRoutine(b->Frame("frame"));
    a->StartRoutine(a->Unscaled("unscaled", 0.01f));
    a->StartRoutine(a->Seconds("seconds early", 0.01f));
    f.engine.Step(kFrame);
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"until", "seconds late", "frame", "unscaled", "seconds early"}));
}

TEST(Scheduler, DueTimedCallsRunByDueTimeThenBySchedulingOrder) {
    Fixture f;
    Host* a = f.Make("a");
    Host* b = f.Make("b");
    // An entry's index is its place in the scheduling order. By delay that gives 4 (0.0), then 1,
    // 3, 6 (0.1), then 2 (0.2), then 0, 5 (0.3).
    const std::vector<std::pair<Host*, float>> calls = {{a, 0.3f}, {b, 0.1f}, {a, 0.2f}, {b, 0.1f},
                                                        {a, 0.0f}, {b, 0.3f}, {a, 0.1f}};
    for (size_t i = 0; i < calls.size(); ++i)
        calls[i].first->Invoke("c", calls[i].second, [&f, i] { f.log.push_back(std::to_string(i)); });
    // One step reaches all the due times, including the calls due at exactly 0.3 s.
    f.engine.Step(0.3f);
    EXPECT_EQ(f.log, (std::vector<std::string>{"4", "1", "3", "6", "2", "0", "5"}));
}

// Waits and calls registered during a frame are served from the next frame on, even when their
// time is already reached.
TEST(Scheduler, WorkRegisteredDuringAFrameWaitsForTheNextFrame) {
    struct Starter : Host {
        bool armed = false;
        void OnUpdate() override {
            if (!armed) return;
            armed = false;
            StartRoutine(Seconds("routine", 0.0f));
            StartRoutine(Unscaled("unscaled", 0.0f));
            StartRoutine(Frame("frame"));
            StartRoutine(Until("until", [] { return true; }));
            Invoke("call", 0.0f, [this] { log->push_back("call"); });
        }
    };
    Fixture f;
    auto* s = f.engine.CreateObject("s")->AddComponent<Starter>();
    s->log = &f.log;
    f.engine.Step(kFrame);
    // Armed only after one plain step, so the registrations happen inside the update of the second
    // step.
    s->armed = true;
    f.engine.Step(kFrame);
    EXPECT_TRUE(f.log.empty());
    f.engine.Step(kFrame);
    // The call comes first although it was registered last: timed calls run before routines in a
    // step.
    EXPECT_EQ(f.log, (std::vector<std::string>{"call", "routine", "unscaled", "frame", "until"}));
}

// Resumption and calls earlier in a pass may stop or cancel work that is due later in it.
TEST(Scheduler, WorkStoppedEarlierInAPassDoesNotRun) {
    Fixture f;
    Host* h = f.Make();
    // Captured by reference, since the stopper has to be started before the victim's handle
    // exists. The lambda reads the handle only when it runs.
    RoutineHandle victim = 0;
    h->StartRoutine(h->Stopper("stopper", 0.05f, [&] { h->StopRoutine(victim); }));
    victim = h->StartRoutine(h->Seconds("victim", 0.05f));
    h->Invoke("first", 0.05f, [&] {
        f.log.push_back("first");
        h->CancelInvoke("second");
        h->CancelInvoke("first"); // itself, while it runs
        // Registered after the cancel of the same name, so it must survive that cancel and run
        // later as a call of its own.
        h->Invoke("first", 0.1f, [&] { f.log.push_back("first again"); });
    });
    h->Invoke("second", 0.05f, [&] { f.log.push_back("second"); });
    f.engine.Step(kFrame);
    EXPECT_EQ(f.log, (std::vector<std::string>{"first", "stopper"}));
    f.engine.Run(2, kFrame);
    EXPECT_EQ(f.log, (std::vector<std::string>{"first", "stopper", "first again"}));
    EXPECT_EQ(f.engine.RoutineCount(), 0u);
    EXPECT_FALSE(h->IsInvoking());
}

TEST(Scheduler, AStaleHandleNamesNoLaterRoutine) {
    Fixture f;
    Host* h = f.Make();
    const RoutineHandle done = h->StartRoutine(h->Seconds("done", 0.05f));
    f.engine.Step(kFrame);
    // Waits 1 s so that it is still suspended when stopped. One handle thus goes stale by
    // finishing, the other by being stopped.
    const RoutineHandle stopped = h->StartRoutine(h->Seconds("stopped", 1.0f));
    h->StopRoutine(stopped);
    // These reuse the freed places.
    const RoutineHandle fresh = h->StartRoutine(h->Seconds("fresh", 0.05f));
    const RoutineHandle other = h->StartRoutine(h->Seconds("other", 0.05f));
    EXPECT_FALSE(h->IsRoutineRunning(done));
    EXPECT_FALSE(h->IsRoutineRunning(stopped));
    // Stopping through a stale handle must do nothing. A handle that named only a place would stop
    // the newer routines here.
    h->StopRoutine(done);
    h->StopRoutine(stopped);
    EXPECT_TRUE(h->IsRoutineRunning(fresh));
    EXPECT_TRUE(h->IsRoutineRunning(other));
    f.engine.Step(kFrame);
    EXPECT_EQ(f.log, (std::vector<std::string>{"done", "fresh", "other"}));
}

// Stopping all routines or cancelling calls of one owner leaves other owners' alone, whatever the
// order in which they were interleaved.
TEST(Scheduler, OwnersStopAndCancelOnlyTheirOwnWork) {
    Fixture f;
    Host* a = f.Make("a");
    Host* b = f.Make("b");
    for (int i = 0; i < 3; ++i) {
        a->StartRoutine(a->Seconds("a" + std::to_string(i), 0.05f));
        b->StartRoutine(b->Seconds("b" + std::to_string(i), 0.05f));
        a->Invoke("tick", 0.05f, [&f] { f.log.push_back("a tick"); });
        b->Invoke("tick", 0.05f, [&f] { f.log.push_back("b tick"); });
    }
    a->StopAllRoutines();
    a->CancelInvoke("tick");
    EXPECT_FALSE(a->IsInvoking("tick"));
    EXPECT_TRUE(b->IsInvoking("tick"));
    // Six routines were started and the three of one owner stopped.
    EXPECT_EQ(f.engine.RoutineCount(), 3u);
    f.engine.Step(kFrame);
    EXPECT_EQ(f.log, (std::vector<std::string>{"b tick", "b tick", "b tick", "b0", "b1", "b2"}));
}

// A condition may stop its own routine, or start a routine that waits for a condition too.
TEST(Scheduler, ConditionsMayStopAndStartRoutines) {
    Fixture f;
    Host* h = f.Make();
    RoutineHandle self = 0;
    // The condition reads its own handle through the reference when it is checked during the step.
    // Returning true after the stop must not resume the routine, so "never" stays out of the log.
    self = h->StartRoutine(h->Until("never", [&] {
        h->StopRoutine(self);
        return true;
    }));
    bool started = false;
    h->StartRoutine(h->Until("starter", [&] {
        // Keeps a repeated check of this condition from starting a second routine.
        if (!started) {
            started = true;
            h->StartRoutine(h->Until("started", [] { return true; }));
        }
        return true;
    }));
    f.engine.Step(kFrame);
    // "started" was registered in the middle of this step, so it waits for the next one even
    // though its condition holds at once.
    EXPECT_EQ(f.log, (std::vector<std::string>{"starter"}));
    f.engine.Step(kFrame);
    EXPECT_EQ(f.log, (std::vector<std::string>{"starter", "started"}));
}

// Many waiters with scattered due times, some stopped or cancelled on the way: each one that is
// left runs in the first frame whose time reaches its due time, and in the documented order.
TEST(Scheduler, ManyWaitersEachRunInTheFrameTheyFallDue) {
    Fixture f;
    Host* h = f.Make();
    struct Waiter {
        float due;
        bool routine;
        bool stopped = false;
        RoutineHandle handle = 0;
    };
    std::vector<Waiter> waiters;
    // A fixed seed gives the same waiters on every run, and the unsigned arithmetic wraps by
    // definition.
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low bits, which repeat quickly in this kind of generator. The lowest one
        // simply alternates, so with two draws per waiter all of them would be of the same kind.
        return seed >> 8;
    };
    // Braced initialisers are evaluated left to right, so the first draw sets the due time and the
    // second the kind. Due times lie between 0.05 and 3.049 s, well inside the 4 s stepped below.
    for (int i = 0; i < 400; ++i)
        waiters.push_back({0.05f + static_cast<float>(next() % 3000) / 1000.0f, next() % 2 == 0});
    for (size_t i = 0; i < waiters.size(); ++i) {
        const std::string name = std::to_string(i);
        if (waiters[i].routine)
            waiters[i].handle = h->StartRoutine(h->Seconds(name, waiters[i].due));
        else
            h->Invoke(name, waiters[i].due, [&f, name] { f.log.push_back(name); });
    }
    // Names are unique, so cancelling by name removes exactly one call.
    for (size_t i = 0; i < waiters.size(); i += 3) {
        waiters[i].stopped = true;
        if (waiters[i].routine)
            h->StopRoutine(waiters[i].handle);
        else
            h->CancelInvoke(std::to_string(i));
    }
    double time = 0.0;
    for (int frame = 1; frame <= 40; ++frame) {
        const double before = time;
        f.log.clear();
        f.engine.Step(kFrame);
        time = f.engine.GetTime().time;
        // Expected: calls by due time then scheduling order, then routines in start order.
        std::vector<size_t> calls, routines;
        for (size_t i = 0; i < waiters.size(); ++i) {
            const Waiter& w = waiters[i];
            // The window excludes its start and includes its end, with the same tolerance at both,
            // so each due time belongs to one frame. A wait of 0.3 s counts in the frame from 0.2
            // to 0.3 and not in the next.
            if (w.stopped || !(w.due <= time + 1e-6 && w.due > before + 1e-6)) continue;
            (w.routine ? routines : calls).push_back(i);
        }
        // The indices were collected in ascending order, and a stable sort keeps that scheduling
        // order among equal due times.
        std::stable_sort(calls.begin(), calls.end(),
                         [&](size_t x, size_t y) { return waiters[x].due < waiters[y].due; });
        std::vector<std::string> expected;
        for (size_t i : calls)
            expected.push_back(std::to_string(i));
        for (size_t i : routines)
            expected.push_back(std::to_string(i));
        ASSERT_EQ(f.log, expected) << "frame " << frame;
    }
    EXPECT_EQ(f.engine.RoutineCount(), 0u);
    EXPECT_FALSE(h->IsInvoking());
}

} // namespace
