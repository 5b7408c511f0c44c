/*
 * Checks what GatherScene collects from an engine's objects for a given camera: opaque and
 * transparent meshes, the light, unlit triangles and text labels. Each test builds a small scene
 * in the fixture's engine, gathers it, and often changes one setting and gathers again to see the
 * difference. The camera is never moved, and the expected depths equal the z positions, so a
 * larger z means farther away. Counts are totals for the whole scene, so anything left enabled by
 * an earlier step is still included in later ones.
 */
#include <gtest/gtest.h>

#include "app/desktop/SceneGather.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"

using namespace eng;
using app::desktop::GatherScene;

namespace {

class SceneGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* cam = engine.CreateObject("cam");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
    }
    // The position is local, so with a parent it adds to the parent's own. The renderer is
    // returned because its Object() also leads back to the new object.
    MeshRenderer* Mesh(const char* name, glm::vec3 pos, float alpha = 1.0f, GameObject* parent = nullptr) {
        GameObject* o = engine.CreateObject(name, parent);
        o->SetLocalPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->color.w = alpha;
        return r;
    }
    Engine engine;
    Camera* camera = nullptr;
};

} // namespace

TEST_F(SceneGatherTest, TranslucentMeshesComeApartFromOpaqueOnesFarthestFirst) {
    Mesh("near glass", {0, 0, 5}, 0.5f);
    Mesh("wall", {0, 0, 8});
    Mesh("far glass", {0, 0, 20}, 0.5f);
    // Even 0.99 counts as translucent. Creation order gives depths 5, 20, 10, so neither that
    // order nor its reverse would pass for the sorted 20, 10, 5.
    Mesh("mid glass", {0, 0, 10}, 0.99f);
    const auto list = GatherScene(engine, *camera);
    ASSERT_EQ(list.opaque.size(), 1u);
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_FLOAT_EQ(list.transparent[0].viewDepth, 20);
    EXPECT_FLOAT_EQ(list.transparent[1].viewDepth, 10);
    EXPECT_FLOAT_EQ(list.transparent[2].viewDepth, 5);
}

TEST_F(SceneGatherTest, HiddenObjectsDisabledRenderersAndCulledLayersAreLeftOut) {
    MeshRenderer* shown = Mesh("shown", {0, 0, 5});
    MeshRenderer* parent = Mesh("hidden parent", {0, 0, 5});
    Mesh("child of hidden", {0, 0, 5}, 1.0f, &parent->Object());
    // The child's own flag stays untouched; it must drop out through its parent.
    parent->Object().SetActive(false);
    Mesh("disabled", {0, 0, 5})->SetEnabled(false);
    MeshRenderer* ui = Mesh("other layer", {0, 0, 5});
    ui->Object().SetLayer(5);
    // Clears bit 5 alone, so layer 5 is culled while the other layers stay visible.
    camera->cullingMask = ~(1 << 5);
    auto list = GatherScene(engine, *camera);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].model, shown->Object().LocalToWorld());
    camera->cullingMask = -1;
    // With all mask bits set, the layer 5 mesh joins "shown"; the inactive pair and the disabled
    // renderer stay out.
    EXPECT_EQ(GatherScene(engine, *camera).opaque.size(), 2u);
}

TEST_F(SceneGatherTest, AnOutlineRimsTheMeshesOfItsObjectAndChildrenWhileEnabled) {
    MeshRenderer* body = Mesh("body", {0, 0, 5});
    Mesh("hat", {0, 1, 5}, 1.0f, &body->Object());
    Mesh("bystander", {3, 0, 5});
    auto* outline = body->Object().AddComponent<Outline>();
    outline->color = {1, 0, 0, 1};
    int rimmed = 0;
    for (const auto& m : GatherScene(engine, *camera).opaque)
        rimmed += m.outlineColor == glm::vec4(1, 0, 0, 1) && m.outlineWidth > 0;
    EXPECT_EQ(rimmed, 2);
    outline->SetEnabled(false);
    for (const auto& m : GatherScene(engine, *camera).opaque)
        EXPECT_EQ(m.outlineColor.w, 0.0f);
}

TEST_F(SceneGatherTest, TheFirstDirectionalLightLightsTheSceneElseADefaultSun) {
    EXPECT_LT(GatherScene(engine, *camera).light.direction.y, 0.0f);
    GameObject* sun = engine.CreateObject("sun");
    // Normalised, (1, -1, 0) has x = sqrt(0.5), about 0.707.
    sun->SetLocalRotation(LookRotation({1, -1, 0}));
    auto* light = sun->AddComponent<Light>();
    // Intensity scales the gathered colour: 1 * 0.5 = 0.5 per channel.
    light->intensity = 0.5f;
    light->color = {1, 1, 1, 1};
    auto list = GatherScene(engine, *camera);
    EXPECT_NEAR(list.light.direction.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_EQ(list.light.color, glm::vec3(0.5f));
    light->SetEnabled(false);
    EXPECT_NE(GatherScene(engine, *camera).light.color, glm::vec3(0.5f));
}

TEST_F(SceneGatherTest, LinesSpritesParticlesAndLabelsBecomeFlatGeometryAndText) {
    auto* line = engine.CreateObject("line")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}});
    EXPECT_EQ(GatherScene(engine, *camera).unlit.size(), 12u); // two segments, two triangles each
    line->loop = true;
    // Closing the loop adds a third segment: 3 * 6 = 18 vertices.
    EXPECT_EQ(GatherScene(engine, *camera).unlit.size(), 18u);
    // Takes the line out of the counts below; the sprite stays in, adding its 6 to the particle
    // total.
    line->SetEnabled(false);

    engine.CreateObject("sprite")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(GatherScene(engine, *camera).unlit.size(), 6u);

    auto* fx = engine.CreateObject("fx")->AddComponent<ParticleEffect>();
    fx->rate = 0;
    // With no steady rate, only the burst emits: 4 quads of 6 vertices, 24 beside the sprite's 6.
    fx->burst = 4;
    fx->Stop(false, true);
    fx->Play();
    engine.Step(0.1f);
    EXPECT_EQ(GatherScene(engine, *camera).unlit.size(), 6u + 4u * 6u);

    auto* label = engine.CreateObject("label")->AddComponent<TextLabel3D>();
    label->Object().SetLocalPosition({0, 2, 5});
    EXPECT_TRUE(GatherScene(engine, *camera).labels.empty()) << "empty text draws nothing";
    label->text = "Lv 3";
    // Nothing here sets bold directly, yet the gathered label is expected to be bold with this
    // font.
    label->font = "GoldenFont";
    const auto labels = GatherScene(engine, *camera).labels;
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "Lv 3");
    EXPECT_TRUE(labels[0].bold);
    EXPECT_EQ(labels[0].position, glm::vec3(0, 2, 5));
}
