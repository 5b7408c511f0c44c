/*
 * Runs the particle, mesh, line and trail components in a real engine and checks what they report
 * after a known number of frames. The fixture makes effects that begin stopped, moves time on in
 * steps of a sixtieth of a second and counts live particles. Expected counts follow from rate,
 * lifetime and elapsed time, with a margin where emission may fall on either side of a frame. The
 * last test creates the render components by name through a registry, as content does.
 */
#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TrailRenderer.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RenderComponentsTest : public ::testing::Test {
protected:
    // An effect added to an active object starts playing by itself, so it is stopped and emptied
    // here after its settings are in place. The first argument keeps the stop from reaching
    // children.
    ParticleEffect* MakeEffect(float duration, float lifetime, bool loop, GameObject* parent = nullptr) {
        GameObject* o = engine.CreateObject("fx", parent);
        auto* fx = o->AddComponent<ParticleEffect>();
        fx->duration = duration;
        fx->lifetime = lifetime;
        fx->loop = loop;
        fx->Stop(false, true);
        return fx;
    }
    // Advances whole frames until `seconds` of game time have passed.
    void Advance(float seconds) { engine.Run(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
    int Count(const ParticleEffect& fx) {
        int n = 0;
        fx.ForEachParticle([&](const Particle&) { ++n; });
        return n;
    }
    Engine engine;
};

} // namespace

TEST_F(RenderComponentsTest, OneShotEffectStopsPlayingOnceItsLastParticleDied) {
    ParticleEffect* fx = MakeEffect(1.0f, 0.5f, false);
    fx->Play();
    EXPECT_TRUE(fx->IsPlaying());
    // One frame past the duration: emission is over, but the youngest particles have most of their
    // 0.5 seconds left, and a one-shot effect counts as playing until they are gone.
    Advance(1.0f + kFrame);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_FALSE(fx->IsEmitting());
    EXPECT_TRUE(fx->IsAlive());
    Advance(0.5f);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_EQ(Count(*fx), 0);
    // Playing again starts a new run.
    fx->Play();
    EXPECT_TRUE(fx->IsPlaying());
}

TEST_F(RenderComponentsTest, StopEndsPlayingAtOnceAndClearRemovesWhatIsLeft) {
    ParticleEffect* fx = MakeEffect(5.0f, 1.0f, true);
    fx->rate = 10;
    fx->Play();
    Advance(3.0f);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_NEAR(Count(*fx), 10, 1); // one lifetime's worth
    // Unlike an effect that runs out, a stopped one is no longer playing at once, even with
    // particles still in the air.
    fx->Stop();
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_TRUE(fx->IsAlive());
    const int before = Count(*fx);
    Advance(0.5f);
    EXPECT_LT(Count(*fx), before);
    EXPECT_GT(Count(*fx), 0);
    // 1.1 seconds after the stop in all, longer than the lifetime of 1.
    Advance(0.6f);
    EXPECT_FALSE(fx->IsAlive());

    fx->Play();
    Advance(0.5f);
    // Clearing a playing effect empties it, and it goes on emitting.
    fx->Clear();
    EXPECT_EQ(Count(*fx), 0);
    EXPECT_TRUE(fx->IsPlaying());
    Advance(0.5f);
    // 10 per second for half a second, counted from empty.
    EXPECT_NEAR(Count(*fx), 5, 1);
    fx->StopAndClear();
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_EQ(Count(*fx), 0);
}

TEST_F(RenderComponentsTest, PlayAndStopReachChildEffectsUnlessAskedNotTo) {
    ParticleEffect* parent = MakeEffect(1.0f, 1.0f, true);
    ParticleEffect* child = MakeEffect(1.0f, 1.0f, true, &parent->Object());
    // False keeps the call to this effect alone; the default reaches child objects too.
    parent->Play(false);
    EXPECT_FALSE(child->IsPlaying());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop(false);
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop();
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(RenderComponentsTest, EffectPlaysOnAwakeAndHidingItClears) {
    GameObject* o = engine.CreateObject("fx");
    // Switched off before the component is added, so that play on awake waits for the activation
    // below.
    o->SetActive(false);
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->loop = true;
    EXPECT_FALSE(fx->IsPlaying());
    o->SetActive(true);
    EXPECT_TRUE(fx->IsPlaying());
    Advance(0.5f);
    o->SetActive(false);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(RenderComponentsTest, ParticlesFollowTheEffectAndFadeWithAge) {
    ParticleEffect* fx = MakeEffect(1.0f, 1.0f, true);
    fx->Object().SetLocalPosition({10, 0, 0});
    fx->speed = 1.0f;
    fx->coneAngle = 0.0f;
    // A burst with no rate gives exactly three particles of the same age, and a cone angle of 0
    // keeps them from drifting sideways.
    fx->burst = 3;
    fx->rate = 0;
    fx->Play();
    Advance(0.5f);
    int n = 0;
    fx->ForEachParticle([&](const Particle& p) {
        ++n;
        EXPECT_NEAR(p.position.x, 10.0f, 1e-3f);
        // After half a second that is 0.375 to 0.625 units, inside both limits. Alpha is 0.5
        // because half of the lifetime is over.
        EXPECT_GT(p.position.y, 0.3f); // straight up at 0.75..1.25 units per second
        EXPECT_LT(p.position.y, 0.7f);
        EXPECT_NEAR(p.color.w, 0.5f, 0.02f);
    });
    EXPECT_EQ(n, 3);
}

TEST_F(RenderComponentsTest, MeshRendererMainColourAndNamedProperties) {
    auto* r = engine.CreateObject("m")->AddComponent<MeshRenderer>();
    // This name writes the color field itself; other names are stored apart and leave it alone.
    r->SetColor("_Color", {1, 0, 0, 0.5f});
    EXPECT_EQ(r->color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_TRUE(r->IsTransparent());
    r->SetColor("_SpecColor", {0, 1, 0, 1});
    EXPECT_EQ(r->GetColor("_SpecColor"), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(r->GetColor(), glm::vec4(1, 0, 0, 0.5f));
    // A property that was not set yields the caller's fallback.
    EXPECT_FLOAT_EQ(r->GetFloat("_GrayHeight", -1.0f), -1.0f);
    r->SetFloat("_GrayHeight", -6.5f);
    r->SetFloat("_GrayHeight", -13.0f);
    EXPECT_FLOAT_EQ(r->GetFloat("_GrayHeight"), -13.0f);
    // Setting a name again replaces its value and adds no second entry.
    EXPECT_EQ(r->properties.floats.size(), 1u);
    r->SetTextureOffset("_MainTex", {0.25f, 0});
    EXPECT_EQ(r->GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0));
}

TEST_F(RenderComponentsTest, MeshBoundsCoverTheTransformedShape) {
    GameObject* o = engine.CreateObject("m");
    o->SetLocalPosition({1, 2, 3});
    o->SetLocalScale({2, 1, 4});
    o->SetLocalRotation(EulerDegrees({0, 90, 0}));
    auto* r = o->AddComponent<MeshRenderer>();
    Bounds b = r->WorldBounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    // Extents are half sizes: a unit cube scaled to 4 along z reaches 2 each way, and the quarter
    // turn swaps x and z.
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-5f); // the 4-long z side now lies along x
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-5f);
    r->shape = PrimitiveShape::Capsule;
    // The capsule is 2 units tall at scale 1, twice the cube.
    EXPECT_NEAR(r->WorldBounds().extents.y, 1.0f, 1e-5f);
}

TEST_F(RenderComponentsTest, LinePositionsOutsideTheCountAreIgnoredAndLocalPointsMove) {
    GameObject* o = engine.CreateObject("line");
    o->SetLocalPosition({0, 5, 0});
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 0, 0});
    // With a count of 2 the valid indices are 0 and 1. Writes outside them neither grow the line
    // nor fail, and reads give zero.
    line->SetPosition(2, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), glm::vec3(1, 0, 0));
    EXPECT_EQ(line->GetPosition(5), glm::vec3(0));
    EXPECT_EQ(line->WorldPositions()[1], glm::vec3(1, 0, 0));
    line->useWorldSpace = false;
    // The same stored point is now relative to the object, whose height of 5 is added.
    EXPECT_EQ(line->WorldPositions()[1], glm::vec3(1, 5, 0));
}

TEST_F(RenderComponentsTest, TrailRecordsWhileEmittingAndForgetsOldPoints) {
    GameObject* o = engine.CreateObject("trail");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    for (int i = 0; i < 10; ++i) {
        o->SetLocalPosition(o->LocalPosition() + glm::vec3(1.0f, 0.0f, 0.0f));
        engine.Step(kFrame);
    }
    // One point per step, and none has expired: ten frames take 0.17 seconds, less than the trail
    // time of 0.5.
    EXPECT_EQ(trail->Points().size(), 10u);
    EXPECT_EQ(trail->Points().back().position.x, 10.0f);
    trail->emitting = false;
    o->SetLocalPosition(o->LocalPosition() + glm::vec3(1.0f, 0.0f, 0.0f));
    engine.Step(kFrame);
    // The object has moved on to 11, but no point was added for it.
    EXPECT_EQ(trail->Points().back().position.x, 10.0f);
    // With the step above this makes 31 frames, about 0.52 seconds, so even the newest point is
    // too old.
    Advance(0.5f);
    EXPECT_TRUE(trail->Points().empty());
}

TEST_F(RenderComponentsTest, EveryRenderTypeIsRegisteredForContent) {
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    for (const char* type : {"Camera", "MeshRenderer", "ParticleEffect", "LineRenderer", "TrailRenderer",
                             "TextLabel3D", "SpriteRenderer", "Outline", "Light"}) {
        GameObject* o = engine.CreateObject(type);
        Component* c = registry.Add(*o, type);
        // ASSERT leaves the test on null, before the next line would use the pointer.
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(c->TypeName(), type);
    }
}
