/*
 * Checks a state behaviour that, after a set time in its animator state, calls a relay and fires a
 * trigger. A small controller cycles between watching and cheering, with the relay on the animated
 * object or its parent. Tests step the engine and compare the frames on which the relay was called
 * with those on which the cheer began. The last test creates the behaviour by its registered name
 * and fills its fields from JSON.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "game/core/EventCall.h"
#include "tests/game/core/SceneHelperFixture.h"
#include "tests/game/support/JsonFields.h"

using namespace scenetest;

namespace {

// Stands for the figure's animation-event relay: logs the frame of each "Watched".
struct Relay : eng::Component {
    std::vector<uint64_t> watched;
};

// A watcher: "Go" starts the watch state; its trigger "Watch" moves on to a 0.5 s cheer, which
// goes back to watching.
std::shared_ptr<eng::AnimatorController> WatchController(float duration) {
    auto c = std::make_shared<eng::AnimatorController>();
    c->parameters = {{"Go", eng::AnimParamType::Bool, 0.0f}, {"Watch", eng::AnimParamType::Trigger, 0.0f}};
    eng::AnimLayerData& layer = c->layers.emplace_back();
    eng::AnimStateData idle;
    idle.name = "Idle";
    idle.loop = true;
    eng::AnimStateData watch;
    watch.name = "Watch";
    // The state lasts much longer than the 2 s used by the tests and also loops, so leaving it
    // depends on the trigger and not on the clip's end.
    watch.length = 10.0f;
    watch.loop = true;
    auto settings = std::make_shared<game::EventCall>();
    settings->Duration = duration;
    settings->TriggerName = "Watch";
    // The duration and trigger name travel with the state as a settings object, next to the
    // behaviour's registered name.
    watch.behaviours.push_back({"EventCall", settings});
    eng::AnimStateData cheer;
    cheer.name = "Cheer";
    cheer.length = 0.5f;
    layer.states = {idle, watch, cheer};
    eng::AnimTransitionData start;
    start.from = "Idle";
    start.to = "Watch";
    // "Go" is a bool and stays true, but it only matters in Idle. Later rounds return to Watch
    // through the exit from Cheer.
    start.conditions = {{"Go", eng::AnimConditionMode::If, 0.0f}};
    eng::AnimTransitionData cheered;
    cheered.from = "Watch";
    cheered.to = "Cheer";
    cheered.conditions = {{"Watch", eng::AnimConditionMode::If, 0.0f}};
    eng::AnimTransitionData back;
    back.from = "Cheer";
    back.to = "Watch";
    back.hasExitTime = true;
    // Exit time is a fraction of the state's length, so 1.0 of a 0.5 s cheer means leaving after
    // about 30 frames.
    back.exitTime = 1.0f;
    layer.transitions = {start, cheered, back};
    return c;
}

class EventCallTest : public SceneHelperTest {
protected:
    EventCallTest() {
        engine.State<eng::Registry>().RegisterOp<Relay>("Watched", [](Relay& r, const eng::CallArg&) {
            r.watched.push_back(r.GetEngine().GetTime().frame);
        });
        figure = Object("Customer", glm::vec3(0.0f));
        // The animator sits on a child of the figure, so a relay on the figure can only be found
        // by searching upwards.
        graphics = Object("Graphics", glm::vec3(0.0f), figure);
        animator = graphics->AddComponent<eng::Animator>();
        animator->SetController(WatchController(2.0f));
    }
    // Frames on which the animator entered `state`, over `frames` frames from now.
    std::vector<uint64_t> Run(int frames, const char* state) {
        std::vector<uint64_t> entered;
        // The state is sampled before the first step, so one already running is not counted as an
        // entry; only a change from outside it to inside it is.
        bool was = animator->GetCurrentStateInfo(0).IsName(state);
        for (int i = 0; i < frames; ++i) {
            Step();
            const bool is = animator->GetCurrentStateInfo(0).IsName(state);
            if (is && !was) entered.push_back(engine.GetTime().frame);
            was = is;
        }
        return entered;
    }

    eng::GameObject* figure = nullptr;
    eng::GameObject* graphics = nullptr;
    eng::Animator* animator = nullptr;
};

} // namespace

TEST_F(EventCallTest, CallsTheRelayAndFiresTheTriggerEveryDurationWhileTheStateRuns) {
    auto* relay = figure->AddComponent<Relay>(); // up the parents of the animated object
    animator->SetBool("Go", true);
    Step();
    ASSERT_TRUE(animator->GetCurrentStateInfo(0).IsName("Watch"));
    const uint64_t entered = engine.GetTime().frame;

    const std::vector<uint64_t> cheers = Run(300, "Cheer");
    // Two seconds of watching, then the trigger moves on at the next advance; half a second of
    // cheering, and the watch starts counting again from its new entry.
    ASSERT_EQ(relay->watched.size(), 2u);
    EXPECT_EQ(relay->watched[0], entered + 120);
    ASSERT_EQ(cheers.size(), 2u);
    EXPECT_EQ(cheers[0], relay->watched[0] + 1);
    // Counted from the first entry, the relay is called at 120 and the cheer starts at 121. The
    // second call comes at 121 + 30 + 120 - 1 = 270 and the second cheer at 271. A third round
    // would need more than the 300 frames run.
    EXPECT_EQ(relay->watched[1], cheers[0] + 30 + 120 - 1);
    EXPECT_EQ(cheers[1], relay->watched[1] + 1);
}

TEST_F(EventCallTest, TheNearestRelayAnswersAndNoneAtAllOnlyFiresTheTrigger) {
    auto* far = figure->AddComponent<Relay>();
    auto* near = graphics->AddComponent<Relay>();
    animator->SetBool("Go", true);
    // 125 frames cover the entry and the 120 frames of watching, enough for one call but far from
    // a second.
    Run(125, "Cheer");
    EXPECT_EQ(near->watched.size(), 1u);
    EXPECT_TRUE(far->watched.empty());

    engine.Destroy(near);
    engine.Destroy(far);
    Step();
    // The run begins during the first cheer, which is not counted as an entry. Two further rounds
    // of about 150 frames each fit into the 300.
    EXPECT_EQ(Run(300, "Cheer").size(), 2u) << "the watch still moves on without a relay";
}

TEST_F(EventCallTest, ContentSetsItByTheNamesTheAnimationDataUses) {
    auto made = engine.State<eng::Registry>().CreateBehaviour("EventCall");
    // The assertion ends the test on a null or wrongly typed result, which keeps the unchecked
    // cast after it valid.
    ASSERT_NE(dynamic_cast<game::EventCall*>(made.get()), nullptr);
    auto& call = static_cast<game::EventCall&>(*made);
    const auto problems = test::ApplyJson({{"Duration", 0.75}, {"TriggerName", "Look"}},
                                          [&](eng::FieldVisitor& v) { call.Fields(v); });
    EXPECT_TRUE(problems.empty());
    // 0.75 has an exact float form, so comparing for equality works despite the conversion from a
    // JSON double.
    EXPECT_EQ(call.Duration, 0.75f);
    EXPECT_EQ(call.TriggerName, "Look");
}
