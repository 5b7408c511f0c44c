/*
 * Drives forwarder components through real engine steps and checks which wired calls and listeners
 * they set off. Each test builds a small scene, wires "Log" or "Touched" calls into a forwarder's
 * action, steps the engine and compares the text collected with TakeLog. The checks read the log
 * as a sequence of stages, so a leftover entry from one stage would fail the next comparison. The
 * cases go from object lifecycle through trigger and collision contacts and animation events to
 * taps, which are fed in as rays instead of coming from a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "game/core/CallbackForwarders.h"
#include "game/core/ColliderTaps.h"
#include "tests/game/core/SceneHelperFixture.h"

using namespace scenetest;
using namespace game;

namespace {
using Log = std::vector<std::string>;

class ForwardersTest : public SceneHelperTest {};
} // namespace

TEST_F(ForwardersTest, LifecycleForwardersCallTheirTargetsAtEachStep) {
    // The object is created detached so that the calls are wired before its lifecycle begins;
    // otherwise the create and enable steps could pass with empty actions.
    eng::GameObject* o = engine.CreateDetached("Thing");
    auto wire = [&](CallForwarder* f, const char* name) {
        f->action.calls.push_back(Call("Log", Text(name)));
    };
    wire(o->AddComponent<CreateForwarder>(), "create");
    wire(o->AddComponent<StartForwarder>(), "start");
    wire(o->AddComponent<EnableForwarder>(), "enable");
    wire(o->AddComponent<DisableForwarder>(), "disable");
    wire(o->AddComponent<DestroyForwarder>(), "destroy");
    int listened = 0;
    // Code listeners run alongside the wired action. The count ends at 2: once for the spawn and
    // once for the reactivation further down.
    o->GetComponent<EnableForwarder>()->listeners.Add([&] { ++listened; });

    engine.Spawn(o);
    Log spawned = TakeLog();
    EXPECT_EQ(std::count(spawned.begin(), spawned.end(), "Log:create"), 1);
    EXPECT_EQ(std::count(spawned.begin(), spawned.end(), "Log:enable"), 1);
    // Exactly two entries also proves that "start" has not run yet; it waits for the first step
    // after the spawn.
    EXPECT_EQ(spawned.size(), 2u);
    Step();
    EXPECT_EQ(TakeLog(), Log{"Log:start"});
    o->SetActive(false);
    EXPECT_EQ(TakeLog(), Log{"Log:disable"});
    o->SetActive(true);
    EXPECT_EQ(TakeLog(), Log{"Log:enable"});
    EXPECT_EQ(listened, 2);
    o->GetComponent<DisableForwarder>()->SetEnabled(false); // its own flag counts too
    EXPECT_EQ(TakeLog(), Log{"Log:disable"});
    // The step after Destroy is when the destroy call is expected to have been logged.
    engine.Destroy(o);
    Step();
    EXPECT_EQ(TakeLog(), Log{"Log:destroy"}); // the disable forwarder is already off

    // Left for the engine's shutdown.
    engine.CreateObject("Left")->AddComponent<DestroyForwarder>()->action.calls = {Call("Log", Text("late"))};
}

TEST_F(ForwardersTest, TriggerForwardersPassTheOtherColliderAndTheirObject) {
    eng::GameObject* pad = Object("Pad", {0.0f, 0.0f, 0.0f});
    Zone(pad, 1.0f);
    // "Touched" takes the contact that the forwarder passes and logs it as other@own, while Int(7)
    // is a fixed argument that ignores the contact.
    pad->AddComponent<TriggerEnterForwarder>()->action.calls = {Call("Touched"), Call("Log", Int(7))};
    pad->AddComponent<TriggerStayForwarder>()->action.calls = {Call("Touched")};
    // The final true asks for the passed argument in place of the stored one, so the 8 must not
    // show up in the log.
    pad->AddComponent<TriggerExitForwarder>()->action.calls = {Call("Touched"), Call("Log", Int(8), true)};
    std::vector<std::string> heard;
    pad->GetComponent<TriggerExitForwarder>()->listeners.Add(
        [&](eng::Collider& c) { heard.push_back(c.Object().Name()); });

    // The figure arrives 0.5 from the centre of a zone of size 1, after the forwarders are wired.
    // The first step then counts as the enter and the second as the stay, with no stay logged on
    // the entering step.
    eng::GameObject* w = Figure("W", {0.5f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(TakeLog(), (Log{"Touched:W@Pad", "Log:7"}));
    Step();
    EXPECT_EQ(TakeLog(), Log{"Touched:W@Pad"});
    // Only x changes, to 5, well outside the zone. Height and depth are read back so that the move
    // cannot alter them.
    w->SetLocalPosition({5.0f, w->LocalPosition().y, w->LocalPosition().z});
    Step();
    // A plain operation asked for the passed argument gets none: a contact is no plain value.
    EXPECT_EQ(TakeLog(), (Log{"Touched:W@Pad", "Log:"}));
    EXPECT_EQ(heard, Log{"W"});
}

TEST_F(ForwardersTest, TriggerEnterWithSelfTellsWhereTheMeetingWas) {
    eng::GameObject* offer = Object("Offer", {3.0f, 0.0f, 2.0f});
    Zone(offer, 1.0f);
    auto* f = offer->AddComponent<TriggerEnterWithSelfForwarder>();
    f->action.calls = {Call("Touched")};
    glm::vec3 listenerSaw{0.0f};
    // The listener receives the forwarder's own object as well as the other collider. The expected
    // point is therefore the offer's x of 3.0, not the figure's 3.5.
    f->listeners.Add([&](eng::Collider&, eng::GameObject& self) { listenerSaw = self.Position(); });
    Figure("W", {3.5f, 0.0f, 2.0f});
    Step();
    EXPECT_EQ(TakeLog(), Log{"Touched:W@Offer"});
    ASSERT_EQ(target->selfPositions.size(), 1u);
    EXPECT_EQ(target->selfPositions[0], glm::vec3(3.0f, 0.0f, 2.0f));
    EXPECT_EQ(listenerSaw, glm::vec3(3.0f, 0.0f, 2.0f));
}

TEST_F(ForwardersTest, CollisionForwardersFollowABodyRestingOnTheGround) {
    eng::GameObject* ground = Object("Ground", {0.0f, -0.5f, 0.0f});
    // A box 1 high centred at y -0.5 has its top at y 0, and a ball of radius 0.5 centred at y 0.5
    // just touches it, so contact starts without a fall.
    ground->AddComponent<eng::BoxCollider>()->size = {10.0f, 1.0f, 10.0f};
    ground->AddComponent<CollisionStayForwarder>()->action.calls = {Call("Touched")};
    ground->AddComponent<CollisionExitForwarder>()->action.calls = {Call("Log", Text("parted"))};
    eng::GameObject* ball = Object("Ball", {0.0f, 0.5f, 0.0f});
    ball->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    auto* body = ball->AddComponent<eng::Rigidbody>();
    Step(3);
    Log resting = TakeLog();
    // Of three steps at least two must report a stay; the exact number is left open because the
    // first step may only establish the contact.
    ASSERT_GE(resting.size(), 2u);
    for (const std::string& entry : resting)
        EXPECT_EQ(entry, "Touched:Ball@Ground");
    body->Teleport({0.0f, 20.0f, 0.0f});
    // With gravity off the ball stays up at 20 and cannot land again. Two steps must then give one
    // exit and no further stay.
    body->useGravity = false;
    Step(2);
    EXPECT_EQ(TakeLog(), Log{"Log:parted"});
}

TEST_F(ForwardersTest, AnimationEventForwarderPassesOnItsEventWithTheEventsArgument) {
    struct Case {
        const char* what;
        bool clipPlayer;
    };
    for (const Case& c : {Case{"animator", false}, Case{"clip player", true}}) {
        SCOPED_TRACE(c.what);
        eng::AnimationEventData shout;
        shout.time = 0.5f;
        shout.name = "Shout";
        shout.argType = eng::EventArgType::Int;
        shout.intArg = 42;
        // A second event on the same state or clip shows that the forwarder filters by name:
        // "Whisper" must leave the log empty.
        eng::AnimationEventData other;
        other.time = 0.6f;
        other.name = "Whisper";

        eng::GameObject* o = Object(c.what, glm::vec3(0.0f));
        if (c.clipPlayer) {
            eng::AnimationClipData clip;
            clip.length = 1.0f;
            clip.events = {shout, other};
            auto* player = o->AddComponent<eng::ClipPlayer>();
            player->AddClip("Wave", clip);
            player->Play("Wave");
        } else {
            auto controller = std::make_shared<eng::AnimatorController>();
            eng::AnimStateData state;
            state.name = "Wave";
            state.events = {shout, other};
            controller->layers.emplace_back().states.push_back(state);
            o->AddComponent<eng::Animator>()->SetController(controller);
        }
        auto* f = o->AddComponent<AnimationEventForwarder>();
        f->eventName = "Shout";
        // The first call takes the event's own argument, 42, and the second keeps its fixed text.
        // Both run for one event, in list order.
        f->action.calls = {Call("Log", {}, true), Call("Log", Text("fixed"))};
        f->SetEnabled(false); // animation events reach disabled receivers too

        // At 60 steps a second the event at 0.5 s falls on step 30, so 29 steps must stay silent.
        // The later 30 steps run past 0.6 s, where "Whisper" lies.
        Step(29);
        EXPECT_EQ(TakeLog(), Log{});
        Step();
        EXPECT_EQ(TakeLog(), (Log{"Log:42", "Log:fixed"}));
        Step(30);
        EXPECT_EQ(TakeLog(), Log{});
        // The object is removed before the next case so that its animation cannot add entries to
        // that case's log.
        engine.Destroy(o);
        Step();
    }
}

TEST_F(ForwardersTest, ATapReleasedOverTheObjectPressedReachesItsForwarder) {
    eng::GameObject* building = Object("Building", {0.0f, 0.0f, 10.0f});
    building->AddComponent<eng::BoxCollider>()->size = {2.0f, 2.0f, 2.0f};
    auto* tap = building->AddComponent<TapForwarder>();
    tap->action.calls = {Call("Log", Text("tapped"))};
    eng::GameObject* pad = Object("Pad", {0.0f, 0.0f, 5.0f});
    Zone(pad, 1.0f); // a trigger in the way does not take the tap
    Step();

    auto& taps = engine.State<ColliderTaps>();
    // This ray runs along z through the pad at 5 and then the building at 10. The other one is
    // shifted to x 5 and misses the building, which spans x -1 to 1.
    const eng::Ray onIt{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    const eng::Ray offIt{{5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    struct Case {
        const char* what;
        eng::Ray press, release;
        bool tapped;
    };
    const Case cases[] = {
        {"pressed and released over it", onIt, onIt, true},
        {"dragged off before the release", onIt, offIt, false},
        {"dragged onto it", offIt, onIt, false},
    };
    for (const Case& c : cases) {
        taps.Press(0, c.press);
        // Release returns the object tapped, and the log shows whether the forwarder ran; both
        // must agree in each case.
        EXPECT_EQ(taps.Release(0, c.release) == building, c.tapped) << c.what;
        EXPECT_EQ(TakeLog().size(), c.tapped ? 1u : 0u) << c.what;
    }

    EXPECT_EQ(taps.Release(0, onIt), nullptr) << "a release without a press";
    taps.Press(1, onIt);
    taps.Cancel(1);
    EXPECT_EQ(taps.Release(1, onIt), nullptr) << "a cancelled press";
    tap->SetEnabled(false);
    taps.Press(0, onIt);
    // The building is still returned as tapped although its forwarder is disabled, so the result
    // says nothing about whether an action ran.
    EXPECT_EQ(taps.Release(0, onIt), building);
    EXPECT_EQ(TakeLog(), Log{}) << "a disabled forwarder hears no taps";
    taps.settings.includeTriggers = true;
    // Once triggers count, the pad wins because it is nearer along the ray than the building.
    EXPECT_EQ(taps.ObjectUnder(onIt), pad);
}
