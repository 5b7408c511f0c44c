/*
 * Loads one JSON scene holding the visual helper components and checks that they work when set up
 * purely from content. A clip event on the gate at 0.2 s fires four wired calls, which show the
 * lock, set a bool on the fish, hide the marker and show a preview. The test steps fixed frames,
 * so the expected motion follows from speed and elapsed time, counted from the start or from the
 * event. The fixture creates FishAnim before the scene loads, because the fish's Animator refers
 * to it by name.
 */
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentLibrary.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AnimationPlayer.h"
#include "game/ui/BlendShapeSet.h"
#include "game/ui/MaterialTiling.h"
#include "game/ui/OnScreenFollower.h"
#include "game/ui/RenderPack.h"
#include "tests/game/ui/VisualFixture.h"

namespace {

using test::kFrame;

// Every helper as a scene file writes it, with its settings and the calls scenes wire to it.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 5, -20],
   "components": [{"type": "Camera", "fields": {"IsMain": true}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
   "children": [{"name": "Hand", "components": [
     {"type": "RectTransform"},
     {"type": "OnScreenFollower",
      "fields": {"Target": "Building", "WorldOffset": [0, 2, 0], "ViewportOffset": [0, 0.05]}}]}]},
  {"name": "Building", "components": [
    {"type": "MeshRenderer"},
    {"type": "ShadowCastingManager", "fields": {"Renderers": ["Building"]}}]},
  {"name": "Lock", "active": false, "components": [
    {"type": "ClipPlayer", "fields": {"Clips": [{"Name": "Lock_Open", "Length": 0.25},
                                               {"Name": "Lock_Close", "Length": 0.5},
                                               {"Name": "Lock_notif", "Length": 0.3}]}},
    {"type": "AnimationPlayer", "fields": {"AnimPrefix": "Lock", "Anim": "Lock"}},
    {"type": "LookAtCamera", "fields": {"FacePosition": false}}]},
  {"name": "Gate", "components": [
    {"type": "ClipPlayer", "fields": {"PlayAutomatically": true, "Clips": [
      {"Name": "Gate_Approach", "Length": 0.5, "Events": [{"Time": 0.2, "Name": "Near"}]}]}},
    {"type": "AnimationEventListener", "fields": {"Events": [{"Event": "Near", "Calls": [
      {"Target": "Lock#AnimationPlayer", "Op": "Show"},
      {"Target": "Fish#AnimatorParamSetter", "Op": "SetBoolTrue", "Arg": "Feared"},
      {"Target": "Marker#AlphaSetter", "Op": "Hide"},
      {"Target": "Showcase#RenderPack", "Op": "Show", "Arg": "ClownFish"}]}]}}]},
  {"name": "Fish", "components": [
    {"type": "Animator", "fields": {"Controller": "FishAnim"}},
    {"type": "MeshRenderer"},
    {"type": "BlendShapeSet", "fields": {"Anim": "Fish", "Renderer": "Fish", "Speed": 100}},
    {"type": "AnimatorParamSetter", "fields": {"Anim": "Fish",
      "Parameters": [{"Name": "Feared", "Type": "Bool", "Value": 0}]}},
    {"type": "ObjectSpinner", "fields": {"AngularVelocity": [0, 90, 0], "WorldSpace": true}}]},
  {"name": "Marker", "components": [
    {"type": "SpriteRenderer"},
    {"type": "AlphaSetter", "fields": {"Speed": 2, "MaxAlpha": 0.8, "Visible": true}}]},
  {"name": "GuideLine", "components": [
    {"type": "LineRenderer"}, {"type": "MaterialTiling", "fields": {"Speed": [0, -0.5]}}]},
  {"name": "Boat", "components": [{"type": "WaveParticleHandler", "fields": {"Particles": ["Boat/Wake"]}}],
   "children": [
     {"name": "Wake", "components": [{"type": "ParticleEffect"}]},
     {"name": "Splash", "components": [{"type": "ParticleEffect"},
                                        {"type": "ParticleRotator", "fields": {"Target": "Boat"}}]}]},
  {"name": "Showcase", "components": [{"type": "RenderPack", "fields": {"Packs": [
    {"Type": "ClownFish", "RenderTarget": "Preview_ClownFish", "Preview": "Showcase/ClownFish"}]}}],
   "children": [{"name": "ClownFish", "active": false}]}
]})";

class VisualHelpersContentTest : public test::VisualFixture {
protected:
    VisualHelpersContentTest() {
        auto* controller = static_cast<eng::AnimatorController*>(
            engine.State<eng::AssetRegistry>().Create("AnimatorController", "FishAnim"));
        // The name must match the one in the gate's SetBoolTrue call and in the fish's parameter
        // list; it starts at 0, so the event makes a real change.
        controller->parameters = {{"Feared", eng::AnimParamType::Bool, 0.0f}};
        eng::AnimLayerData layer;
        layer.states.push_back({});
        layer.states.back().name = "Swim";
        layer.states.back().loop = true;
        controller->layers.push_back(layer);
    }
    eng::GameObject* Find(const char* path) const { return engine.Find(path); }
};

TEST_F(VisualHelpersContentTest, EveryHelperLoadsFromContentAndAnswersItsWiredCalls) {
    auto& library = engine.State<eng::ContentLibrary>();
    engine.SpawnRoots(library.BuildScene(nlohmann::json::parse(kScene), "helpers.json"));
    // Checked before any behaviour, so a problem in loading shows up with the report's own lines
    // as the message.
    EXPECT_TRUE(library.Report().Empty()) << ::testing::PrintToString(library.Report().Lines());

    eng::GameObject* lock = Find("Lock");
    ASSERT_TRUE(lock);
    // No frame has run yet, so MaxAlpha must be applied on spawning and not reached by a fade.
    EXPECT_FLOAT_EQ(Find("Marker")->GetComponent<eng::SpriteRenderer>()->color.w, 0.8f)
        << "starts visible at once";

    // Eleven frames make about 0.183 s, just short of the event; the twelfth reaches 0.2 s.
    engine.Run(11, kFrame);
    EXPECT_FALSE(lock->ActiveSelf());
    engine.Step(kFrame); // the gate's "Near" event at 0.2 s
    // The scene loads the lock inactive, so Show has to activate the object as well as start its
    // animation.
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_TRUE(lock->GetComponent<game::AnimationPlayer>()->IsShowing());
    EXPECT_TRUE(Find("Showcase/ClownFish")->ActiveSelf());
    // The call's argument "ClownFish" is matched to the pack's Type, which selects both the
    // preview child and this render target name.
    EXPECT_EQ(Find("Showcase")->GetComponent<game::RenderPack>()->CurrentRenderTarget(), "Preview_ClownFish");

    // 11 + 1 + 48 = 60 frames, of which the last 48 (0.8 s) come after the event.
    engine.Run(48, kFrame); // a second in all
    auto* blend = Find("Fish")->GetComponent<game::BlendShapeSet>();
    // The event touches the fish only through the Feared parameter, so this also proves the path
    // from setter to animator to blend shape: 0.8 s at 100 per second gives 80.
    EXPECT_NEAR(blend->Weight(), 80.0f, 1e-3f) << "rising at 100 per second since the event";
    EXPECT_NEAR(Find("Fish")->Forward().x, 1.0f, 1e-4f) << "a quarter turn in a second";
    // Hidden by the same event, so the marker has had 0.8 s to fade from 0.8 to nothing.
    EXPECT_FLOAT_EQ(Find("Marker")->GetComponent<eng::SpriteRenderer>()->color.w, 0.0f);
    // A speed of -0.5 gives +0.5 after one second, so the offset is not the plain product of speed
    // and time.
    EXPECT_NEAR(Find("GuideLine")->GetComponent<game::MaterialTiling>()->Offset().y, 0.5f, 1e-4f);

    // The hand sits over a point 2 units above the building, nudged up by 5% of the screen.
    const auto* camera = Find("Main Camera")->GetComponent<eng::Camera>();
    // The building has no position in the scene and sits at the origin, so adding its follower's
    // WorldOffset gives this point.
    const glm::vec3 v = camera->WorldToViewportPoint({0, 2, 0});
    const glm::vec2 at = Find("Canvas/Hand")->GetComponent<eng::RectTransform>()->CanvasPosition();
    // Viewport coordinates run from 0 to 1 with the centre at 0.5, while canvas positions are
    // measured from the centre of 1080 by 1920 units; the 0.05 nudge is therefore 96 units up.
    EXPECT_NEAR(at.x, (v.x - 0.5f) * 1080.0f, 0.05f);
    EXPECT_NEAR(at.y, (v.y + 0.05f - 0.5f) * 1920.0f, 0.05f);
    EXPECT_TRUE(Find("Building")->GetComponent<eng::MeshRenderer>()->castShadows);

    eng::GameObject* boat = Find("Boat");
    // The turn of 90 degrees must carry over to the effects but the roll of 30 must not: as
    // children that merely inherited it, their up vector would have a y of about 0.87.
    boat->SetLocalRotation(eng::EulerDegrees({0, 90, 30}));
    // The helpers correct the effects as frames run, so the new rotation needs one step before it
    // can be checked.
    engine.Step(kFrame);
    // The wake is levelled by the boat's WaveParticleHandler and the splash by its own
    // ParticleRotator, so the loop covers both helpers.
    for (const char* effect : {"Boat/Wake", "Boat/Splash"}) {
        EXPECT_NEAR(Find(effect)->Forward().x, 1.0f, 1e-4f) << effect;
        EXPECT_NEAR(Find(effect)->Up().y, 1.0f, 1e-4f) << effect << " stays level";
    }
}

} // namespace
