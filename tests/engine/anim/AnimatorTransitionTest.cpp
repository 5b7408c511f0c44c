/*
 * Checks how an Animator moves between states: by triggers and compared parameters, at exit times,
 * from any state, through blends, and on several layers. A test describes states, transitions and
 * parameters as controller data, sets parameters, steps the engine and then reads the current
 * state or the recorded event frames. Transitions are taken while a frame is stepped, and the
 * state entered runs for the rest of that same frame, so the expected frames depend on what is
 * left over. Controller data with mistakes and an Animator with no controller are covered as well.
 */
#include "AnimTestKit.h"

using namespace animtest;

namespace {

// Idle loops until the trigger Jump is set. Jump lasts 0.5 s and goes back when its normalised
// time reaches 1.0, without a condition. Its Begin event at 0 marks each entry, so the recorded
// frames show when a jump started. The state and the trigger share the name Jump.
std::shared_ptr<AnimatorController> JumpController() {
    return Controller({State("Idle", 1.0f, true), State("Jump", 0.5f, false, {Ev(0.0f, "Begin")})},
                      {Transition("Idle", "Jump", {When("Jump", AnimConditionMode::If)}),
                       ExitTransition("Jump", "Idle", 1.0f)},
                      {Param("Jump", AnimParamType::Trigger)});
}

} // namespace

TEST_F(AnimFixture, TriggerIsConsumedByTheTransitionItTakes) {
    auto* a = MakeAnimator(JumpController());
    engine.Step(1 / 60.0f);
    a->SetTrigger("Jump");
    // A trigger reads as a bool: true while it waits, false once a transition has taken it.
    EXPECT_TRUE(a->GetBool("Jump"));
    engine.Step(1 / 60.0f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(a->GetBool("Jump")) << "taken, so consumed";
    EXPECT_EQ(recorder->FramesOf("Begin"), std::vector<uint64_t>{2})
        << "the new state runs in the same frame";

    // A trigger no transition of the current state uses waits until one does.
    a->SetTrigger(Animator::StringToHash("Jump"));
    // Jump was entered on frame 2 and ran during that frame, so frames 2 to 30 give it 29/60 s,
    // one frame short of its end.
    engine.Run(28, 1 / 60.0f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Jump"));
    EXPECT_TRUE(a->GetBool("Jump"));
    engine.Step(1 / 60.0f); // Jump ends at 0.5 s; Idle takes the waiting trigger in the same frame
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(a->GetBool("Jump"));
    // Frame 31 completes 30 frames of Jump. Two transitions are taken within it, Jump to Idle and
    // Idle to Jump, and the second entry fires Begin again.
    EXPECT_EQ(recorder->FramesOf("Begin"), (std::vector<uint64_t>{2, 31}));

    a->SetTrigger("Jump");
    a->ResetTrigger("Jump");
    // The second jump needs about 30 frames to end; 40 leave Idle several frames in which it could
    // have taken the trigger.
    engine.Run(40, 1 / 60.0f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle")) << "a reset trigger is not taken";
}

TEST_F(AnimFixture, ExitTimeTransitionHandsTheRestOfTheFrameToTheNextState) {
    // Stepped by 0.1 s, the frame (0.7, 0.8] leaves A at 0.75 and spends 0.05 s in B.
    auto* a = MakeAnimator(Controller({State("A", 1.0f), State("B", 1.0f, false, {Ev(0.04f, "Hit")})},
                                      {ExitTransition("A", "B", 0.75f)}));
    // Seven steps reach 0.7 s, still short of the exit point at 0.75.
    engine.Run(7, 0.1f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("A"));
    engine.Step(0.1f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("B"));
    // The leftover is 0.8 - 0.75 = 0.05 s, and B lasts 1 s, so its normalised time is 0.05 as
    // well. A tolerance is used because the float steps do not add up exactly.
    EXPECT_NEAR(a->GetCurrentStateInfo(0).normalisedTime, 0.05f, 1e-5f);
    // Hit lies at 0.04 s, inside the 0.05 s that B received, so events in the handed-over part of
    // the frame are heard too.
    EXPECT_EQ(recorder->FramesOf("Hit"), std::vector<uint64_t>{8});
}

TEST_F(AnimFixture, ExitTimeInALoopWaitsForTheNextCrossingOnceConditionsHold) {
    auto* a = MakeAnimator(
        Controller({State("Walk", 1.0f, true), State("Stop", 1.0f)},
                   {ExitTransition("Walk", "Stop", 0.5f, {When("Tired", AnimConditionMode::If)})},
                   {Param("Tired", AnimParamType::Bool)}));
    engine.Run(42, 1 / 60.0f); // 0.7 s: past this cycle's exit point
    a->SetBool("Tired", true);
    // The value is the engine's frame number, not the steps taken here: from frame 42 it needs 48
    // more to reach 90. Leaving as soon as Tired became true would give 43.
    EXPECT_EQ(StepUntil(1 / 60.0f, [&] { return a->GetCurrentStateInfo(0).IsName("Stop"); }), 90u)
        << "left at 1.5 s, the next crossing";
}

TEST_F(AnimFixture, ConditionsCompareParametersByMode) {
    using M = AnimConditionMode;
    using T = AnimParamType;
    // Threshold and value are floats for every parameter type, so that one table serves all; the
    // value is turned into the parameter's own type when it is set.
    struct Case {
        T type;
        M mode;
        float threshold;
        float value;
        bool taken;
    };
    // Greater and Less are strict, hence the rows where value and threshold are equal and no
    // transition is taken. If and IfNot look at the bool alone, so their threshold is left at 0.
    const Case cases[] = {
        {T::Float, M::Greater, 0.1f, 0.2f, true},
        {T::Float, M::Greater, 0.1f, 0.1f, false},
        {T::Float, M::Less, 0.1f, 0.05f, true},
        {T::Float, M::Less, 0.1f, 0.1f, false},
        {T::Int, M::Equals, 2, 2, true},
        {T::Int, M::Equals, 2, 3, false},
        {T::Int, M::NotEquals, 2, 3, true},
        {T::Int, M::NotEquals, 2, 2, false},
        {T::Int, M::Greater, 1, 2, true},
        {T::Int, M::Less, 1, 1, false},
        {T::Bool, M::If, 0, 1, true},
        {T::Bool, M::If, 0, 0, false},
        {T::Bool, M::IfNot, 0, 0, true},
        {T::Bool, M::IfNot, 0, 1, false},
    };
    for (const Case& c : cases) {
        Engine fresh;
        GameObject* o = fresh.CreateObject("figure");
        auto* a = o->AddComponent<Animator>();
        // Both states loop and no exit time is given, so the condition alone decides whether Next
        // is entered.
        a->SetController(Controller({State("Idle", 1.0f, true), State("Next", 1.0f, true)},
                                    {Transition("Idle", "Next", {When("P", c.mode, c.threshold)})},
                                    {Param("P", c.type)}));
        if (c.type == T::Float) a->SetFloat("P", c.value);
        if (c.type == T::Int) a->SetInt("P", static_cast<int32_t>(c.value));
        if (c.type == T::Bool) a->SetBool("P", c.value != 0);
        // One step is enough: a condition that holds is acted on in the first frame.
        fresh.Step(1 / 60.0f);
        EXPECT_EQ(a->GetCurrentStateInfo(0).IsName("Next"), c.taken)
            << static_cast<int>(c.type) << " mode " << static_cast<int>(c.mode) << " " << c.threshold
            << " vs " << c.value;
    }
}

TEST_F(AnimFixture, SettersOfTheWrongTypeOrUnknownNamesChangeNothing) {
    // The third argument of Param is the value the parameter starts with, which the first checks
    // read back before anything is set.
    auto* a = MakeAnimator(
        Controller({State("Idle", 1.0f)}, {},
                   {Param("Speed", AnimParamType::Float, 0.5f), Param("Count", AnimParamType::Int, 3),
                    Param("On", AnimParamType::Bool, 1)}));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(a->GetInt("Count"), 3);
    EXPECT_TRUE(a->GetBool("On"));
    // A setter must match the declared type; there is no conversion between int and float, and a
    // setter does not create a parameter it cannot find.
    a->SetInt("Speed", 7);
    a->SetFloat("Count", 9.0f);
    a->SetTrigger("On");
    a->SetFloat("Missing", 1.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(a->GetInt("Count"), 3);
    EXPECT_FALSE(a->HasParameter("Missing"));
    // Reading an unknown float gives 0, so HasParameter is the way to tell a missing parameter
    // from one that is 0.
    EXPECT_EQ(a->GetFloat("Missing"), 0.0f);
}

TEST_F(AnimFixture, AnyStateTransitionDoesNotRestartItsOwnTargetUnlessAllowed) {
    for (bool toSelf : {false, true}) {
        Engine fresh;
        int diveStarts = 0;
        // Counts entries into Dive: its Begin event lies at 0, so it is heard once for each start.
        fresh.State<Registry>().RegisterOp<Recorder>("Begin",
                                                     [&](Recorder&, const CallArg&) { ++diveStarts; });
        GameObject* o = fresh.CreateObject("figure");
        o->AddComponent<Recorder>();
        auto* a = o->AddComponent<Animator>();
        // The source is empty because anyState makes the transition apply whichever state is
        // current, Dive itself included.
        AnimTransitionData any = Transition("", "Dive", {When("Diving", AnimConditionMode::If)});
        any.anyState = true;
        any.canTransitionToSelf = toSelf;
        a->SetController(
            Controller({State("Idle", 1.0f, true), State("Dive", 1.0f, true, {Ev(0.0f, "Begin")})}, {any},
                       {Param("Diving", AnimParamType::Bool)}));
        // A bool stays true after the transition, unlike a trigger, so the condition holds on all
        // five frames and a restart is possible on each.
        a->SetBool("Diving", true);
        fresh.Run(5, 1 / 60.0f);
        EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Dive"));
        // Allowed to restart itself while its condition holds, it starts over every frame.
        EXPECT_EQ(diveStarts, toSelf ? 5 : 1);
        // Restarted on the last frame, Dive is at most one frame old; left alone, it has run since
        // frame 1 and is five frames in.
        if (toSelf)
            EXPECT_LE(a->GetCurrentStateInfo(0).normalisedTime, 1 / 60.0f + 1e-6f);
        else
            EXPECT_NEAR(a->GetCurrentStateInfo(0).normalisedTime, 5 / 60.0f, 1e-5f);
    }
}

TEST_F(AnimFixture, CrossFadeAndBlendDurationsReportInTransitionForTheirTime) {
    auto controller = Controller({State("Idle", 1.0f, true), State("Run", 1.0f, true)},
                                 {Transition("Idle", "Run", {When("Go", AnimConditionMode::If)})},
                                 {Param("Go", AnimParamType::Trigger)});
    // Set on the data before the animator receives the controller. With steps of 0.1 the blend of
    // 0.25 is still going at 0.2 and over at 0.3.
    controller->layers[0].transitions[0].duration = 0.25f;
    auto* a = MakeAnimator(controller);
    a->SetTrigger("Go");
    engine.Step(0.1f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Run")) << "the destination is current from the start";
    EXPECT_TRUE(a->IsInTransition(0));
    engine.Step(0.1f);
    EXPECT_TRUE(a->IsInTransition(0));
    engine.Step(0.1f);
    EXPECT_FALSE(a->IsInTransition(0));

    // Arguments are the target, the blend duration, the layer and the start time. The blend is
    // reported at once, before a step, and 0.15 ends between the first and the second step.
    a->CrossFade("Idle", 0.15f, 0, 0.0f);
    EXPECT_TRUE(a->IsInTransition(0));
    engine.Step(0.1f);
    EXPECT_TRUE(a->IsInTransition(0));
    engine.Step(0.1f);
    EXPECT_FALSE(a->IsInTransition(0));
}

TEST_F(AnimFixture, LayersRunSideBySideWithTheirOwnWeights) {
    auto controller = Controller({State("Walk", 1.0f, true)});
    AnimLayerData carry;
    // The layer's name serves to look up its index and as the prefix of its states' full names, as
    // in Carry.Holding below.
    carry.name = "Carry";
    carry.weight = 0.0f;
    // Empty comes first and keeps the layer occupied until Holding is played. No default state is
    // named here.
    carry.states = {State("Empty", 1.0f, true), State("Holding", 0.5f, false, {Ev(0.5f, "Finish")})};
    controller->layers.push_back(carry);
    auto* a = MakeAnimator(controller);
    ASSERT_EQ(a->LayerCount(), 2);
    EXPECT_EQ(a->GetLayerIndex("Carry"), 1);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.0f);
    a->SetLayerWeight(1, 1.0f);
    a->Play("Holding"); // layer -1: the first layer that has the state
    engine.Run(30, 1 / 60.0f);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(a->GetCurrentStateInfo(1).IsName("Carry.Holding"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(1).normalisedTime, 1.0f);
    // Layer 1 runs its own timeline beside Walk: 0.5 s from the start of play is frame 30.
    EXPECT_EQ(recorder->FramesOf("Finish"), std::vector<uint64_t>{30});
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
}

TEST_F(AnimFixture, UnsoundControllerDataIsReportedAndLeftOut) {
    // One controller carries five mistakes: an event past its state's end, two states with one
    // name, an unknown destination, an unknown parameter in a condition and, set below, an absent
    // default state.
    auto controller = Controller(
        {State("Idle", 1.0f, false, {Ev(3.0f, "Hit")}), State("Idle", 2.0f)},
        {Transition("Idle", "Nowhere"), Transition("Idle", "Idle", {When("Missing", AnimConditionMode::If)})},
        {Param("Jump", AnimParamType::Trigger)});
    controller->layers[0].defaultState = "Absent";
    // Asked for after defaultState is changed, so that this mistake is among those reported.
    const auto& problems = controller->Problems();
    // Looks for a part of a message, so the tests depend on the offending name or a key phrase and
    // not on the whole wording.
    auto mentions = [&](const std::string& text) {
        for (const auto& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("Nowhere")) << "unknown destination";
    EXPECT_TRUE(mentions("'Missing'")) << "unknown parameter";
    EXPECT_TRUE(mentions("defined twice"));
    EXPECT_TRUE(mentions("'Absent'"));
    EXPECT_TRUE(mentions("after the end"));

    auto* a = MakeAnimator(controller);
    engine.Run(120, 1 / 60.0f);
    // With the named default state absent, the layer starts in Idle.
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).length, 1.0f) << "the first of two same-named states stays";
    // The event at 3.0 s is pulled back to 1.0 s, which is frame 60. The bad transition from Idle
    // to itself has to be dropped whole: taken as one without conditions, it could restart Idle
    // before the end was reached.
    EXPECT_EQ(recorder->FramesOf("Hit"), std::vector<uint64_t>{60})
        << "an event past the end moves to the end";
}

TEST_F(AnimFixture, AnimatorWithoutAControllerIsQuiet) {
    GameObject* o = engine.CreateObject("figure");
    auto* a = o->AddComponent<Animator>();
    // Setting and playing before a controller is there must be harmless and leave nothing behind.
    a->SetTrigger("Jump");
    a->Play("Idle");
    engine.Run(3, 1 / 60.0f);
    EXPECT_EQ(a->LayerCount(), 0);
    EXPECT_FALSE(a->IsInTransition(0));
    // Asking for a layer that does not exist gives an info that matches no played name and has
    // time 0, so callers need not check LayerCount first.
    EXPECT_FALSE(a->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_EQ(a->GetCurrentStateInfo(0).normalisedTime, 0.0f);
}
