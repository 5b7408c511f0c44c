/*
 * Checks the order in which an event calls its listeners, how changes made during a call take
 * effect, and when a listener tied to an owner stops.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

using namespace eng;

TEST(Event, InvokesInOrderOverASnapshot) {
    Engine engine;
    Event<int> ev;
    std::vector<int> seen;
    // Declared ahead of the first listener, which captures it by reference and reads it after the
    // id has been assigned.
    ListenerId second = 0;
    ev.Add([&](int v) {
        seen.push_back(v * 10 + 1);
        ev.Remove(second);                                  // removal during invoke does not disturb it
        ev.Add([&](int w) { seen.push_back(w * 10 + 9); }); // nor does adding
    });
    second = ev.Add([&](int v) { seen.push_back(v * 10 + 2); });
    ev.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{11, 12}));
    seen.clear();
    ev.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{21, 29}));
    ev.Remove(12345); // removing what is not there is harmless
    ev.Clear();
    ev.Invoke(3);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Event, SkipsListenersWhoseOwnerIsGone) {
    Engine engine;
    struct Owner : Component {};
    auto* owner = engine.CreateObject("o")->AddComponent<Owner>();
    Event<> ev;
    int calls = 0;
    ev.Add(owner, [&] { ++calls; });
    ev.Invoke();
    // The request alone silences the listener, before the step that completes the destruction, so
    // calls stays at 1.
    engine.Destroy(&owner->Object());
    ev.Invoke();
    engine.Step(0.1f);
    ev.Invoke();
    EXPECT_EQ(calls, 1);
}
