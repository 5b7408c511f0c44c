/*
 * Checks a set of small visual components: a spinner, a blend shape driver, an animator parameter
 * setter, a clip event listener, particle rotators and a preview switcher. Each test builds its
 * objects in the fixture's engine, steps whole frames where time matters and compares the result
 * with values worked out by hand. Some calls go through the component registry by name, as wired
 * data would make them, and a probe component records what such calls deliver.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/ui/AnimationEventListener.h"
#include "game/ui/AnimatorParamSetter.h"
#include "game/ui/BlendShapeSet.h"
#include "game/ui/ObjectSpinner.h"
#include "game/ui/ParticleRotator.h"
#include "game/ui/RenderPack.h"
#include "game/ui/WaveParticleHandler.h"
#include "tests/game/ui/VisualFixture.h"

namespace {

using test::kFrame;

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, tolerance)
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// Has one parameter of each kind, so the setter can be tried on all four, and a looping state for
// the animator to be in.
std::shared_ptr<eng::AnimatorController> FishController() {
    auto c = std::make_shared<eng::AnimatorController>();
    c->parameters = {{"Feared", eng::AnimParamType::Bool, 0.0f},
                     {"Speed", eng::AnimParamType::Float, 0.0f},
                     {"Locomotion", eng::AnimParamType::Int, 0.0f},
                     {"Jump", eng::AnimParamType::Trigger, 0.0f}};
    eng::AnimLayerData layer;
    eng::AnimStateData swim;
    swim.name = "Swim";
    swim.loop = true;
    layer.states.push_back(swim);
    c->layers.push_back(layer);
    return c;
}

// Records what wired calls pass it.
struct Probe : eng::Component {
    std::vector<std::string> heard;
};

class SmallVisualHelpersTest : public test::VisualFixture {
protected:
    // Wired calls find their function by name, so "Hear" must be registered before an event
    // reaches the probe.
    SmallVisualHelpersTest() {
        engine.State<eng::ComponentRegistry>().RegisterOp<Probe>(
            "Hear", [](Probe& p, const eng::CallArg& a) { p.heard.push_back(a.AsString()); });
    }
    // The object is handed out only if the caller passes a place for it.
    eng::Animator* MakeFish(eng::GameObject** object = nullptr) {
        eng::GameObject* o = engine.CreateObject("fish");
        auto* a = o->AddComponent<eng::Animator>();
        a->SetController(FishController());
        if (object) *object = o;
        return a;
    }
};

TEST_F(SmallVisualHelpersTest, SpinnerTurnsAtAConstantRate) {
    struct Case {
        const char* name;
        glm::vec3 velocity;
        bool worldSpace;
        glm::vec3 parentEuler;
        int frames;
        glm::vec3 forward, up; // world axes afterwards
    };
    // Angles are rate times time: 90 degrees per second for 60 frames is a quarter turn. In the
    // third case that turn takes forward to +x and the parent's roll then takes it to +y. In the
    // fourth the roll comes first, taking up to -x, and the world turn then takes it to +z.
    const Case cases[] = {
        {"a quarter turn about up in a second", {0, 90, 0}, false, {0, 0, 0}, 60, {1, 0, 0}, {0, 1, 0}},
        {"half a turn about forward", {0, 0, 90}, false, {0, 0, 0}, 120, {0, 0, 1}, {0, -1, 0}},
        {"own axes follow a tipped parent", {0, 90, 0}, false, {0, 0, 90}, 60, {0, 1, 0}, {-1, 0, 0}},
        {"world axes ignore the parent", {0, 90, 0}, true, {0, 0, 90}, 60, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject* parent = engine.CreateObject("parent");
        parent->SetLocalRotation(eng::EulerDegrees(c.parentEuler));
        eng::GameObject* o = engine.CreateObject("spinner", parent);
        auto* s = o->AddComponent<game::ObjectSpinner>();
        s->AngularVelocity = c.velocity;
        s->WorldSpace = c.worldSpace;
        engine.Run(c.frames, kFrame);
        ExpectNear(o->Forward(), c.forward);
        ExpectNear(o->Up(), c.up);
        engine.Destroy(parent);
    }
}

TEST_F(SmallVisualHelpersTest, BlendShapeRisesOnlyWhileFeared) {
    eng::GameObject* fish = nullptr;
    eng::Animator* anim = MakeFish(&fish);
    auto* body = fish->AddComponent<eng::MeshRenderer>();
    auto* blend = fish->AddComponent<game::BlendShapeSet>();
    // 200 per second over 15 frames, 0.25 s, gives the 50 expected below.
    blend->Speed = 200.0f; // 0 to 100 in 30 frames

    engine.Run(10, kFrame);
    EXPECT_EQ(game::BlendShapeWeight(*body), 0.0f);
    anim->SetBool("Feared", true);
    engine.Run(15, kFrame);
    EXPECT_NEAR(blend->Weight(), 50.0f, 1e-3f);
    anim->SetBool("Feared", false);
    engine.Run(30, kFrame);
    EXPECT_NEAR(game::BlendShapeWeight(*body), 50.0f, 1e-3f) << "calm fish keep their weight";

    // The weight is reset on the renderer, not through the component. A component that went on
    // from a count of its own would start at 50 and be full after 15 frames instead of 30.
    game::SetBlendShapeWeight(*body, 0.0f); // the fish's spawn reset
    anim->SetBool("Feared", true);
    engine.Run(29, kFrame);
    EXPECT_LT(blend->Weight(), 100.0f);
    engine.Run(1, kFrame);
    EXPECT_FLOAT_EQ(blend->Weight(), 100.0f);
    // Further frames must not push the weight past 100.
    engine.Run(10, kFrame);
    EXPECT_FLOAT_EQ(blend->Weight(), 100.0f);
}

TEST_F(SmallVisualHelpersTest, ParamSetterSetsEachKindOfParameter) {
    eng::GameObject* fish = nullptr;
    eng::Animator* anim = MakeFish(&fish);
    auto* setter = engine.CreateObject("graphics", fish)->AddComponent<game::AnimatorParamSetter>();
    setter->Anim = anim;
    setter->Parameters = {{"Feared", game::AnimatorParamType::Bool, 1.0f},
                          {"Speed", game::AnimatorParamType::Float, 2.5f},
                          {"Locomotion", game::AnimatorParamType::Int, 2.6f},
                          {"Jump", game::AnimatorParamType::Trigger, 0.0f}};

    setter->Apply(1);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.5f);
    EXPECT_FALSE(anim->GetBool("Feared")) << "only the entry asked for";
    // 7 and -1 lie outside the four entries and must do no harm. Apply() without an index then
    // sets them all.
    setter->Apply(7);
    setter->Apply(-1);
    setter->Apply();
    EXPECT_TRUE(anim->GetBool("Feared"));
    // The stored 2.6 is rounded to 3, not cut to 2.
    EXPECT_EQ(anim->GetInt("Locomotion"), 3);
    // No frame has run since the trigger was set, so nothing has used it up yet.
    EXPECT_TRUE(anim->GetBool("Jump"));

    auto& registry = engine.State<eng::ComponentRegistry>();
    EXPECT_TRUE(registry.Call(*setter, "ResetTrigger", {std::string("Jump")}));
    EXPECT_TRUE(registry.Call(*setter, "SetBoolFalse", {std::string("Feared")}));
    EXPECT_FALSE(anim->GetBool("Jump"));
    EXPECT_FALSE(anim->GetBool("Feared"));
}

TEST_F(SmallVisualHelpersTest, ListenerForwardsClipEventsToWiredCalls) {
    eng::GameObject* o = engine.CreateObject("gate");
    // Added before the clip player, as code may do: it still hears it.
    auto* listener = o->AddComponent<game::AnimationEventListener>();
    auto* clips = o->AddComponent<eng::ClipPlayer>();
    eng::ClipPlayer::ClipEntry clip;
    clip.name = "Open";
    clip.length = 0.5f;
    eng::AnimationEventData pop;
    pop.time = 0.2f;
    pop.name = "Pop";
    pop.argType = eng::EventArgType::String;
    pop.stringArg = "from the clip";
    eng::AnimationEventData quiet = pop;
    quiet.time = 0.3f;
    quiet.name = "Unlisted";
    clip.events = {pop, quiet};
    clips->AddClip(clip);
    auto* probe = engine.CreateObject("probe")->AddComponent<Probe>();
    game::AnimationEventBinding binding;
    // One call has a fixed argument, the other has its last field true and gets the event's own
    // string instead. They run in list order, which the expected strings rely on.
    binding.Event = "Pop";
    binding.Calls.calls.push_back({probe, "Hear", {std::string("constant")}, false});
    binding.Calls.calls.push_back({probe, "Hear", {}, true});
    listener->Events.push_back(binding);

    engine.Step(kFrame);
    clips->Play("Open");
    // 11 frames reach 0.183 s, just short of the event at 0.2; the twelfth reaches it.
    engine.Run(11, kFrame);
    EXPECT_TRUE(probe->heard.empty());
    engine.Step(kFrame); // 0.2 s into the clip
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"constant", "from the clip"}));

    engine.Destroy(listener);
    clips->Rewind("Open");
    // Half a second is long enough to pass the time of the event again.
    engine.Run(30, kFrame);
    EXPECT_EQ(probe->heard.size(), 2u) << "a destroyed listener forwards nothing";
}

TEST_F(SmallVisualHelpersTest, ParticlesTurnWithTheHeadingOnly) {
    eng::GameObject* boat = engine.CreateObject("boat");
    auto* handler = boat->AddComponent<game::WaveParticleHandler>();
    eng::GameObject* wake = engine.CreateObject("wake", boat);
    wake->SetLocalRotation(eng::EulerDegrees({-90, 0, 0})); // emits backwards along the water
    handler->Particles = {wake->AddComponent<eng::ParticleEffect>()};
    eng::GameObject* splash = engine.CreateObject("splash", boat);
    splash->AddComponent<eng::ParticleEffect>();
    splash->AddComponent<game::ParticleRotator>(); // follows its parent
    // This frame runs with the boat still level and unturned, before the heading changes.
    engine.Step(kFrame);

    // Only the yaw of 90 may reach the effects; the pitch of 10 and the roll of 25 must be left
    // out.
    boat->SetLocalRotation(eng::EulerDegrees({10, 90, 25})); // turned right, pitching and rolling
    engine.Step(kFrame);
    const glm::quat heading = game::YawRotation(90.0f);
    for (const eng::GameObject* effect : {wake, splash}) {
        SCOPED_TRACE(effect->Name());
        // The wake keeps the tilt it was given, with the heading applied on top of it; the splash
        // has the bare heading.
        const glm::quat expected =
            heading * (effect == wake ? eng::EulerDegrees({-90, 0, 0}) : glm::quat(1, 0, 0, 0));
        ExpectNear(effect->Forward(), expected * glm::vec3(0, 0, 1));
        ExpectNear(effect->Up(), expected * glm::vec3(0, 1, 0));
    }
    EXPECT_NEAR(game::YawDegrees(eng::EulerDegrees({0, -135, 0})), -135.0f, 1e-3f);
    // Looking straight down, the forward vector has no horizontal part, so the heading can't be
    // read from it alone.
    EXPECT_NEAR(game::YawDegrees(eng::EulerDegrees({90, 30, 0})), 30.0f, 1e-3f) << "looking straight down";
}

TEST_F(SmallVisualHelpersTest, RenderPackShowsOnlyTheSelectedKindsPreview) {
    auto* pack = engine.CreateObject("showcase")->AddComponent<game::RenderPack>();
    eng::GameObject* clown = engine.CreateObject("clown");
    eng::GameObject* shared = engine.CreateObject("tuna and carp");
    // Tuna and carp share one object, so hiding the preview of an unselected kind must not also
    // hide that of the selected one.
    pack->Packs = {{game::ItemType::ClownFish, "RT_ClownFish", clown},
                   {game::ItemType::Tuna, "RT_Tuna", shared},
                   {game::ItemType::Carp, "RT_Carp", shared}};
    auto& registry = engine.State<eng::ComponentRegistry>();

    EXPECT_TRUE(registry.Call(*pack, "Show", {std::string("Carp")}));
    EXPECT_TRUE(shared->ActiveSelf()) << "a preview shared by two kinds";
    EXPECT_FALSE(clown->ActiveSelf());
    EXPECT_EQ(pack->CurrentRenderTarget(), "RT_Carp");

    // The same call takes the kind as a number as well as by name.
    registry.Call(*pack, "Show", {static_cast<int32_t>(game::ItemType::ClownFish)});
    EXPECT_TRUE(clown->ActiveSelf());
    EXPECT_FALSE(shared->ActiveSelf());
    EXPECT_EQ(pack->RenderTargetOf(game::ItemType::Tuna), "RT_Tuna");

    // A kind without an entry still hides the preview shown before and leaves the render target
    // name empty.
    pack->Show(game::ItemType::Whale); // no preview for it
    EXPECT_FALSE(pack->Current());
    EXPECT_FALSE(clown->ActiveSelf());
    EXPECT_EQ(pack->CurrentRenderTarget(), "");
}

} // namespace
