/*
 * Tests a trigger built from two nested zones, which counts a figure in once it touches the small
 * zone and out once it has left the big one. The fixture puts both zones around one root and turns
 * the trigger's three callbacks into text, so a test moves a figure, runs a physics step and
 * compares the lines raised. Whether a figure counts as inside depends on the path it took and not
 * just on where it stands, so the order of the moves matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/HysteresisTrigger.h"
#include "game/core/HysteresisTriggerChild.h"
#include "tests/game/core/SceneHelperFixture.h"

using namespace scenetest;
using game::HysteresisTrigger;
using game::HysteresisTriggerChild;

namespace {

// A pier-like trigger at the origin: a zone of radius 2 inside one of radius 5.
class HysteresisTest : public SceneHelperTest {
protected:
    HysteresisTest() {
        root = Object("Pier", glm::vec3(0.0f));
        trigger = root->AddComponent<HysteresisTrigger>();
        small = Object("Small", glm::vec3(0.0f), root);
        Zone(small, 2.0f);
        big = Object("Big", glm::vec3(0.0f), root);
        Zone(big, 5.0f);
        trigger->smallTrigger = small->AddComponent<HysteresisTriggerChild>();
        trigger->bigTrigger = big->AddComponent<HysteresisTriggerChild>();
        trigger->OnTrigEnter.Add(
            [this](eng::Collider& c) { events.push_back("enter:" + c.Object().Name()); });
        trigger->OnTrigStay.Add([this](eng::Collider& c) { events.push_back("stay:" + c.Object().Name()); });
        trigger->OnTrigExit.Add([this](eng::Collider& c) { events.push_back("exit:" + c.Object().Name()); });
    }
    // Puts the figure at x (a figure's sphere of 0.25 touches the small zone from 2.25 in) and
    // returns what one physics step raised.
    std::vector<std::string> At(eng::GameObject* figure, float x) {
        figure->SetLocalPosition({x, 0.0f, 0.0f});
        // Empties the log but not the trigger, which remembers its figures from step to step. An
        // exit caused before this call, such as by hiding a figure, still shows up because it is
        // raised inside the step.
        events.clear();
        Step();
        return events;
    }

    eng::GameObject* root = nullptr;
    eng::GameObject* small = nullptr;
    eng::GameObject* big = nullptr;
    HysteresisTrigger* trigger = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(HysteresisTest, CountsAFigureInWhenCloseAndOutOnlyWhenFar) {
    eng::GameObject* w = Figure("W", {10.0f, 0.0f, 0.0f});
    Step();
    struct Case {
        float x;
        Events raised;
        const char* what;
    };
    // The rows form one walk and can't be reordered: x = 4.5 raises nothing in the second row but
    // a stay in the sixth, because the figure came to 1.0 in between. With the figure's 0.25 the
    // big zone ends at 5.25. The stay comes from a big zone entered in an earlier step, so the
    // jump from 20 to 0 gives an enter without one.
    const Case path[] = {
        {4.0f, {}, "the big zone alone does not count"},
        {4.5f, {}, "nor does staying there"},
        {1.0f, {"enter:W", "stay:W"}, "the small zone counts; the big zone's stay follows"},
        {3.5f, {"stay:W"}, "back in the ring: still in"},
        {1.0f, {"stay:W"}, "coming close again is no new arrival"},
        {4.5f, {"stay:W"}, "still in"},
        {8.0f, {"exit:W"}, "out of the big zone: gone"},
        {4.0f, {}, "back in the ring: not in again"},
        {9.0f, {}, "leaving without having come close: no exit"},
        {4.0f, {}, "in the ring once more"},
        {1.0f, {"enter:W", "stay:W"}, "close again: a new arrival"},
        {20.0f, {"exit:W"}, "both zones left in one step: one exit"},
        {0.0f, {"enter:W"}, "both entered in one step: one enter"},
        {0.5f, {"stay:W"}, "in"},
    };
    for (const Case& c : path)
        EXPECT_EQ(At(w, c.x), c.raised) << "x = " << c.x << ": " << c.what;
}

TEST_F(HysteresisTest, FiguresAreTrackedApartAndLeaveWhenSwitchedOffOrDestroyed) {
    eng::GameObject* a = Figure("A", {1.0f, 0.0f, 0.0f});
    eng::GameObject* b = Figure("B", {0.0f, 0.0f, 1.0f});
    Step();
    EXPECT_EQ(events, (Events{"enter:A", "enter:B"}));
    EXPECT_EQ(trigger->InsideCount(), 2u);

    a->SetActive(false); // its collider leaves; the zones hear the exit
    EXPECT_EQ(At(b, 0.0f), (Events{"exit:A", "stay:B"}));
    // At moves its figure, which a destroyed one no longer allows, so the clearing and the step
    // are done by hand here.
    engine.Destroy(b);
    events.clear();
    Step();
    EXPECT_EQ(events, Events{"exit:B"});
    EXPECT_EQ(trigger->InsideCount(), 0u);

    a->SetActive(true); // shown again inside: a fresh arrival
    EXPECT_EQ(At(a, 1.0f), Events{"enter:A"});
}

TEST_F(HysteresisTest, ATriggerHiddenWithAFigureInsideCountsItAnewWhenShown) {
    eng::GameObject* w = Figure("W", {1.0f, 0.0f, 0.0f});
    Step();
    ASSERT_EQ(events, Events{"enter:W"});
    root->SetActive(false); // the zones leave; nobody hears an exit
    // The figure never moves while the zones are hidden. The later enter therefore comes from the
    // trigger having forgotten it, not from a new approach.
    EXPECT_EQ(At(w, 1.0f), Events{});
    EXPECT_EQ(trigger->InsideCount(), 0u);
    root->SetActive(true);
    EXPECT_EQ(At(w, 1.0f), Events{"enter:W"});
    EXPECT_EQ(At(w, 8.0f), Events{"exit:W"});
}

TEST_F(HysteresisTest, ChildrenPassOnEveryMessageOfTheirOwnZone) {
    auto* child = trigger->bigTrigger.Get();
    std::vector<std::string> heard;
    auto note = [&](const char* what) {
        // The text is captured by value because the parameter is gone when the callback runs. The
        // inner brackets build a std::string first; adding the literal straight to the char
        // pointer would not compile.
        return [&heard, what](eng::Collider& c) { heard.push_back(what + (":" + c.Object().Name())); };
    };
    child->OnTrigEnter.Add(note("enter"));
    child->OnTrigStay.Add(note("stay"));
    child->OnTrigExit.Add(note("exit"));
    Step();
    EXPECT_EQ(heard, Events{"enter:Small"}) << "the zone is a plain trigger: it meets its sibling";
    heard.clear();
    eng::GameObject* w = Figure("W", {4.0f, 0.0f, 0.0f});
    Step();
    At(w, 4.5f);
    At(w, 9.0f);
    // Three steps with two messages each: enter:W and stay:Small at 4, stay:Small and stay:W at
    // 4.5, exit:W and stay:Small at 9.
    EXPECT_EQ(heard, (Events{"enter:W", "stay:Small", "stay:Small", "stay:W", "exit:W", "stay:Small"}));
    EXPECT_EQ(trigger->InsideCount(), 0u) << "its own zones are no visitors";
}

TEST_F(HysteresisTest, MissingZonesRaiseNothing) {
    // The big zone still meets the figure, but without a small zone nothing ever counts it in, so
    // leaving at 8 has no exit to raise.
    trigger->smallTrigger.Reset();
    eng::GameObject* w = Figure("W", {1.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(At(w, 8.0f), Events{});
}
