/*
 * Tests what an animator tells the outside while it plays: state behaviours, code listeners on
 * onEvent, and components whose registered operations match an event's name. The behaviour tests
 * write behaviour calls, and in one case events, into a single log, so one comparison checks their
 * order. The remaining tests use Recorder and a list of heard events to check arguments,
 * receivers, and what happens when a handler hides the object, changes state or destroys the
 * object in the middle of playback.
 */
#include "AnimTestKit.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"

using namespace animtest;

namespace {

// Behaviours are created from the controller's data and have no link to the fixture, so they find
// its log through this pointer. They don't check it for null: it is set only while a BehaviourTest
// exists.
std::vector<std::string>* g_log = nullptr;

// Only the tag is offered as a field; updates is a plain counter that belongs to each instance.
struct LogBehaviour : StateBehaviour {
    std::string tag;
    int updates = 0;
    void Fields(FieldVisitor& v) override { v.Value("Tag", tag); }
    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int) override {
        // The "?" marks an enter call whose state info doesn't carry the name of the behaviour's
        // own state, which makes the expected log fail to match.
        g_log->push_back(tag + ":enter" + (info.IsName(tag) ? "" : "?"));
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override {
        ++updates;
        g_log->push_back(tag + ":update");
    }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { g_log->push_back(tag + ":exit"); }
};

// The type is given by name and must match the registered class; the settings object carries the
// tag.
StateBehaviourData Logged(const std::string& tag) {
    auto settings = std::make_shared<LogBehaviour>();
    settings->tag = tag;
    return {"LogBehaviour", settings};
}

// A component without any registered operation, to stand between two receivers.
struct Bystander : Component {};

// Receives "Hide", which each test registers with its own effect: deactivating the object in one,
// destroying it in the other.
struct Hider : Component {};

class BehaviourTest : public AnimFixture {
protected:
    BehaviourTest() {
        g_log = &log;
        engine.State<Registry>().Register<LogBehaviour>();
    }
    ~BehaviourTest() override { g_log = nullptr; }

    // Both states loop and have an event at time 0, so entering either one shows where the event
    // falls between enter and update.
    std::shared_ptr<AnimatorController> TwoStates() {
        auto c = Controller(
            {State("A", 1.0f, true, {Ev(0.0f, "Begin")}), State("B", 1.0f, true, {Ev(0.0f, "Hit")})},
            {Transition("A", "B", {When("Go", AnimConditionMode::If)})},
            {Param("Go", AnimParamType::Trigger)});
        c->layers[0].states[0].behaviours.push_back(Logged("A"));
        c->layers[0].states[1].behaviours.push_back(Logged("B"));
        return c;
    }

    std::vector<std::string> log;
};

} // namespace

TEST_F(BehaviourTest, BehavioursHearEnterUpdateAndExitInTheOrderThingsHappened) {
    auto* a = MakeAnimator(TwoStates());
    a->onEvent.Add([&](const AnimationEvent& e) { log.push_back("event:" + e.name); });
    engine.Step(1 / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "event:Begin", "A:update"}));

    log.clear();
    a->SetTrigger("Go");
    engine.Step(1 / 60.0f);
    // The old state's exit comes before the new state's enter, and A gets no further update in the
    // frame it is left.
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "B:enter", "event:Hit", "B:update"}));

    log.clear();
    a->Play("A", 0, 0.0f); // heard at the next advance, in the same order
    EXPECT_TRUE(log.empty());
    engine.Step(1 / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"B:exit", "A:enter", "event:Begin", "A:update"}));
}

TEST_F(BehaviourTest, EachAnimatorHasItsOwnBehavioursCopiedFromTheSettings) {
    auto controller = TwoStates();
    auto* first = MakeAnimator(controller);
    auto* second = MakeAnimator(controller);
    engine.Run(3, 1 / 60.0f);
    second->SetEnabled(false);
    engine.Run(2, 1 / 60.0f);
    // Both states carry a LogBehaviour; the lookup gives the one of state A, as the tag check
    // below confirms.
    auto* one = first->GetBehaviour<LogBehaviour>();
    auto* two = second->GetBehaviour<LogBehaviour>();
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->tag, "A");
    // Three steps with both animators enabled plus two with only the first give 5 and 3, which
    // also shows that the counters aren't shared.
    EXPECT_EQ(one->updates, 5);
    EXPECT_EQ(two->updates, 3);
}

TEST_F(BehaviourTest, UnknownBehaviourTypesAreSkipped) {
    auto controller = TwoStates();
    controller->layers[0].states[0].behaviours.push_back({"NotRegistered", nullptr});
    auto* a = MakeAnimator(controller);
    engine.Step(1 / 60.0f);
    // No listener is attached to onEvent here, so the Begin event doesn't show up in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:update"}));
    int count = 0;
    // The comma expression counts and then returns false, which lets the visit go on. The total of
    // 2 is one behaviour for A and one for B, without the unregistered one.
    a->ForEachBehaviour([&](StateBehaviour&) { return ++count, false; });
    EXPECT_EQ(count, 2);
}

TEST_F(AnimFixture, EventsReachEveryComponentOfTheObjectThatHasTheOperation) {
    GameObject* o = nullptr;
    AnimationEventData withInt = Ev(0.1f, "Hit"), withFloat = Ev(0.2f, "Hit"), withText = Ev(0.3f, "Hit");
    withInt.argType = EventArgType::Int;
    withInt.intArg = 3;
    withFloat.argType = EventArgType::Float;
    withFloat.floatArg = 0.5f;
    withText.argType = EventArgType::String;
    withText.stringArg = "left";
    auto* a = MakeAnimator(
        Controller({State("Idle", 1.0f, false, {withInt, withFloat, withText, Ev(0.4f, "Unheard")})}), &o);
    Recorder* first = recorder;
    o->AddComponent<Bystander>();
    auto* second = o->AddComponent<Recorder>();
    second->SetEnabled(false); // animation events are calls by name: disabled components hear them too
    auto* child = engine.CreateObject("child", o)->AddComponent<Recorder>();
    std::vector<AnimationEvent> heard;
    a->onEvent.Add([&](const AnimationEvent& e) { heard.push_back(e); });

    // Thirty steps make about half a second: past the last event at 0.4, but short of the state's
    // length of 1.
    engine.Run(30, 1 / 60.0f);
    for (Recorder* r : {first, second}) {
        // Three calls, not four: "Unheard" is no registered operation, so only the code listener
        // gets it.
        ASSERT_EQ(r->calls.size(), 3u);
        EXPECT_EQ(r->calls[0].arg, "3");
        EXPECT_EQ(r->calls[1].arg, std::to_string(0.5f));
        EXPECT_EQ(r->calls[2].arg, "left");
    }
    EXPECT_TRUE(child->calls.empty()) << "children are not the animated object";
    ASSERT_EQ(heard.size(), 4u) << "code listeners hear every event, with or without a receiver";
    EXPECT_EQ(heard[3].name, "Unheard");
    EXPECT_EQ(heard[1].arg.AsFloat(), 0.5f);
    EXPECT_EQ(heard[1].source, "Idle");
    EXPECT_EQ(heard[1].layer, 0);
    EXPECT_FLOAT_EQ(heard[1].time, 0.2f);
}

TEST_F(AnimFixture, HidingTheObjectFromAnEventHoldsBackTheRestOfTheFrame) {
    engine.State<Registry>().RegisterOp<Hider>("Hide",
                                               [](Hider& h, const CallArg&) { h.Object().SetActive(false); });
    GameObject* o = nullptr;
    MakeAnimator(
        Controller({State("Pop", 0.5f, false, {Ev(0.0f, "Begin"), Ev(0.5f, "Hide"), Ev(0.5f, "Finish")})}),
        &o);
    o->AddComponent<Hider>();
    engine.Run(30, 1 / 60.0f);
    EXPECT_FALSE(o->ActiveSelf());
    // Hide is missing because it isn't one of Recorder's operations; Finish is missing because the
    // object was inactive by its turn.
    EXPECT_EQ(recorder->Ops(), std::vector<std::string>{"Begin"});
    engine.Run(5, 1 / 60.0f);
    o->SetActive(true); // shown again: a fresh start, the held event is gone
    engine.Step(1 / 60.0f);
    EXPECT_EQ(recorder->Ops(), (std::vector<std::string>{"Begin", "Begin"}));
}

TEST_F(AnimFixture, EventHandlersMayPlayAnotherStateOrDestroyTheObject) {
    engine.State<Registry>().RegisterOp<Hider>(
        "Hide", [](Hider& h, const CallArg&) { h.GetEngine().Destroy(&h.Object()); });
    GameObject* o = nullptr;
    // Finish at the end of A makes the listener play B, whose Hide at 0.25 destroys the object
    // before Hit at 0.3. That takes about 0.8 seconds in all, so the 60 steps below would reach
    // Hit if playback went on.
    auto* a = MakeAnimator(
        Controller({State("A", 0.5f, false, {Ev(0.5f, "Finish")}),
                    State("B", 0.5f, false, {Ev(0.0f, "Begin"), Ev(0.25f, "Hide"), Ev(0.3f, "Hit")})}),
        &o);
    o->AddComponent<Hider>();
    std::vector<std::string> heard;
    a->onEvent.Add([&](const AnimationEvent& e) {
        heard.push_back(e.name);
        if (e.name == "Finish") a->Play("B", 0, 0.0f);
    });
    engine.Run(60, 1 / 60.0f);
    // Hide itself is still heard by the listener, although its operation destroys the object.
    EXPECT_EQ(heard, (std::vector<std::string>{"Finish", "Begin", "Hide"})) << "nothing after the destroy";
    EXPECT_EQ(engine.Find("figure"), nullptr);
}
