/*
 * Tests pools that build instances from a named template, hand them out and take them back when
 * they are hidden or switched off. Particles use the same pools but come back through Finish,
 * called by hand or by a timer. The fixture registers the templates, and its counter of built
 * Notes tells a new instance from a reused one. A last test covers small helpers that hide another
 * object, hide their own or follow a target.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/core/ParticlePool.h"
#include "game/core/Pool.h"
#include "game/core/SceneHelpers.h"

using namespace game;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Note : PooledComponent {
    int initiated = 0;
    void ObjectInitiated() override { ++initiated; }
};

// Counts its frames, so a test sees whether an instance taken from the pool still works.
struct Ticker : PooledComponent {
    int ticks = 0;
    void OnUpdate() override { ++ticks; }
};

// Stands in for a particle effect. It has no play method of its own; starts and stops reach it
// through the operations registered by name in the fixture.
struct Effect : eng::Component {
    int plays = 0, stops = 0;
};

class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        Pool::RegisterTemplate("Note", [this] {
            ++made;
            auto* o = engine.CreateObject("Note");
            // The warm-up size sits on the instance itself. The one that carries it counts towards
            // the 3, so the first request builds three and not four.
            o->AddComponent<Note>()->initialPoolSize = 3;
            return o;
        });
        engine.State<eng::Registry>().RegisterOp<Effect>("Play",
                                                         [](Effect& e, const eng::CallArg&) { ++e.plays; });
        engine.State<eng::Registry>().RegisterOp<Effect>("Stop",
                                                         [](Effect& e, const eng::CallArg&) { ++e.stops; });
        Pool::RegisterTemplate("Ticker", [this] {
            auto* o = engine.CreateObject("Ticker");
            o->AddComponent<Ticker>();
            return o;
        });
        Pool::RegisterTemplate("Splash", [this] {
            auto* o = engine.CreateObject("Splash");
            auto* p = o->AddComponent<ParticlePool>();
            p->Particle = o->AddComponent<Effect>();
            // Half a second is 30 frames, which is why the tests run 31 to be past the timed
            // finish.
            p->ParticleDuration = 0.5f;
            return o;
        });
    }
    eng::Engine engine;
    int made = 0;
};
} // namespace

TEST_F(PoolTest, FirstRequestWarmsTheTemplatesPoolSizeAndReusesHiddenInstances) {
    Pool& pool = Pool::Of("Note");
    auto* a = pool.GetAs<Note>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.Size(), 3u);
    EXPECT_EQ(pool.FreeCount(), 2u);
    EXPECT_TRUE(a->Object().ActiveSelf());
    EXPECT_EQ(a->initiated, 1);

    auto* b = pool.Get();
    auto* c = pool.Get();
    auto* d = pool.Get(); // none free: the pool grows
    EXPECT_EQ(made, 4);
    // A set drops repeats, so a size of 4 proves that no instance was handed out twice.
    std::set<PooledComponent*> distinct{a, b, c, d};
    EXPECT_EQ(distinct.size(), 4u);

    b->Object().SetActive(false); // hiding returns it
    EXPECT_EQ(pool.FreeCount(), 1u);
    EXPECT_EQ(pool.Get(), b);
    c->SetEnabled(false); // so does disabling the component, which hides the object
    EXPECT_FALSE(c->Object().ActiveSelf());
    // With false the instance is handed out still hidden, and the caller has to show it.
    EXPECT_EQ(pool.Get(false), c);
    EXPECT_FALSE(c->Object().ActiveSelf());
    EXPECT_EQ(made, 4);
}

TEST_F(PoolTest, ParentedRequestsPlaceTheInstance) {
    auto* parent = engine.CreateObject("Tray");
    parent->SetLocalPosition({10, 0, 0});
    Pool& pool = Pool::Of("Note");
    auto* first = pool.Get(false);
    // Leaves a position behind, so that the later requests show which of them reset it.
    first->Object().SetLocalPosition({1, 2, 3});
    first->Object().SetActive(false);

    // The flag in this form asks for the local position to be reset, not for showing: false still
    // yields a visible instance. In the longer form below, the last flag does decide whether it is
    // shown.
    auto* kept = pool.Get(parent, false);
    EXPECT_EQ(kept->Object().Parent(), parent);
    EXPECT_TRUE(kept->Object().ActiveSelf());
    auto* placed = pool.Get(parent, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0), false);
    EXPECT_FALSE(placed->Object().ActiveSelf());
    // The given position is local to the parent: (0, 1, 0) under a tray at x = 10 comes out at
    // (10, 1, 0).
    EXPECT_EQ(placed->Object().Position(), glm::vec3(10, 1, 0));
    auto* reset = pool.Get(parent, true);
    EXPECT_EQ(reset->Object().LocalPosition(), glm::vec3(0));
}

TEST_F(PoolTest, AFreeInstanceIsHandedOutOnlyOnce) {
    Pool& pool = Pool::Of("Note");
    auto* a = pool.Get();
    a->Object().SetActive(false);
    // If each return were taken at face value, the two free instances would become five, and this
    // one would be given to several users at once.
    a->OnDestroyEvent(); // a stray second return
    a->OnDestroyEvent();
    EXPECT_EQ(pool.FreeCount(), 3u);
    std::set<PooledComponent*> handed;
    // Three are free and four are asked for, so the last request makes the pool grow instead of
    // repeating one.
    for (int i = 0; i < 4; ++i)
        handed.insert(pool.Get());
    EXPECT_EQ(handed.size(), 4u);
}

TEST_F(PoolTest, EveryWayBackLeavesAnInstanceThatWorksWhenTakenAgain) {
    const struct {
        const char* name;
        std::function<void(Ticker&)> giveBack;
    } ways[] = {
        {"object hidden", [](Ticker& t) { t.Object().SetActive(false); }},
        {"component switched off", [](Ticker& t) { t.SetEnabled(false); }},
        {"switched off, then hidden",
         [](Ticker& t) {
             t.SetEnabled(false);
             t.Object().SetActive(false);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // All rows share one pool, so each one also starts from the instance the row before gave
        // back. A way that lost it would show up as a size above 1 at the end.
        Pool& pool = Pool::Of("Ticker");
        auto* t = pool.GetAs<Ticker>();
        ASSERT_NE(t, nullptr);
        way.giveBack(*t);
        EXPECT_EQ(pool.FreeCount(), 1u);
        EXPECT_EQ(pool.GetAs<Ticker>(), t) << "the free instance is reused";
        EXPECT_TRUE(t->IsActiveAndEnabled());
        // Taken after the hand-out, since the count runs on from earlier rows. A component left
        // switched off would be shown but never updated.
        const int before = t->ticks;
        engine.Step(kFrame);
        EXPECT_EQ(t->ticks, before + 1) << "it is updated again";
        t->Object().SetActive(false);
        EXPECT_EQ(pool.FreeCount(), 1u) << "and can go back once more";
    }
    EXPECT_EQ(Pool::Of("Ticker").Size(), 1u) << "no instance was lost along the way";

    // A particle switched off still returns through Finish() and comes out working.
    auto* splash = ParticlePool::Play("Splash", {}, 1.0f, false);
    ASSERT_NE(splash, nullptr);
    // Switching off does not return a particle the way it does other instances; the Finish below
    // does, and the next Play must switch the component on again.
    splash->SetEnabled(false);
    splash->Finish();
    EXPECT_EQ(ParticlePool::Play("Splash", {}, 1.0f, true), splash);
    EXPECT_TRUE(splash->IsActiveAndEnabled());
    engine.Run(31, kFrame);
    EXPECT_FALSE(splash->IsPlaying()) << "its timed finish ran";
    EXPECT_EQ(Pool::Of("Splash").FreeCount(), 1u);
}

TEST_F(PoolTest, InstancesOfAnUnloadedSceneAreDroppedAndRemade) {
    Pool& pool = Pool::Of("Note");
    pool.Get();
    engine.UnloadSceneObjects(engine.ActiveScene());
    EXPECT_EQ(pool.Size(), 0u);
    auto* fresh = pool.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDestroyed());
    // Three were built by the warm-up and lost with the scene, and one was built anew. The warm-up
    // is not repeated for an emptied pool.
    EXPECT_EQ(made, 4);
}

TEST_F(PoolTest, PreloadWarmsAtLeastTheCount) {
    // Built detached so that the targets are in place before the component starts.
    auto* o = engine.CreateDetached("Preload");
    o->AddComponent<AssetPreload>()->PreloadTargets = {{"Note", 5}, {"Unknown", 2}};
    engine.Spawn(o);
    engine.Step(kFrame);
    EXPECT_EQ(Pool::Of("Note").Size(), 5u);
    EXPECT_EQ(Pool::Of("Note").FreeCount(), 5u);
    // The count is a minimum and not an addition: five exist already, so asking for 2 builds
    // nothing.
    Pool::Of("Note").PreLoad(2);
    EXPECT_EQ(made, 5);
    EXPECT_EQ(Pool::Of("Unknown").Get(), nullptr); // no such template: nothing, no crash
}

TEST_F(PoolTest, ParticlesReturnThroughFinishNotByHiding) {
    auto* p = ParticlePool::Play("Splash", {1, 2, 3}, 2.0f, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Object().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(p->Object().LocalScale(), glm::vec3(2));
    EXPECT_TRUE(p->IsPlaying());
    auto* effect = p->Object().GetComponent<Effect>();
    EXPECT_EQ(effect->plays, 1);
    Pool& pool = Pool::Of("Splash");
    EXPECT_EQ(pool.FreeCount(), 0u);

    // Played without the timed finish, so it is still going after the 31 frames that end the first
    // one.
    auto* other = ParticlePool::Play("Splash", {0, 0, 0}, 1.0f, false);
    EXPECT_NE(other, p);
    engine.Run(31, kFrame);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(effect->stops, 1);
    EXPECT_EQ(pool.FreeCount(), 1u);
    EXPECT_TRUE(other->IsPlaying());

    other->Object().SetActive(false); // hiding does not free a particle
    EXPECT_EQ(pool.FreeCount(), 1u);
    other->Finish();
    EXPECT_EQ(pool.FreeCount(), 2u);
    // Both are free now, and the one returned first comes out, not the latest.
    EXPECT_EQ(ParticlePool::Play("Splash", {}, 1.0f, false), p);
}

TEST_F(PoolTest, ParticleAttachesAndFaces) {
    auto* p = ParticlePool::Play("Splash", {5, 5, 5}, 3.0f, false);
    auto* fish = engine.CreateObject("Fish");
    fish->SetLocalPosition({1, 0, 0});
    p->Attach(fish);
    EXPECT_EQ(p->Object().Parent(), fish);
    // Attaching drops the position and scale given to Play: (5, 5, 5) becomes the fish's own place
    // and the scale of 3 becomes 1.
    EXPECT_EQ(p->Object().Position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(p->Object().LocalScale(), glm::vec3(1));
    p->SetForward({1, 0, 0});
    EXPECT_NEAR(p->Object().Forward().x, 1.0f, 1e-5f);
    engine.Destroy(fish); // the effect goes with its target; the pool forgets it
    engine.Step(kFrame);
    EXPECT_EQ(Pool::Of("Splash").Size(), 0u);
}

TEST(SceneHelpers, DeactivatorSelfDisablerAndSnap) {
    eng::Engine engine;
    auto* target = engine.CreateObject("Target");
    auto* o = engine.CreateDetached("Helper");
    // Hidden before it is spawned, so the helper does not act until it is shown. Otherwise the
    // target would be hidden before the first check.
    o->SetActive(false);
    o->AddComponent<Deactivator>()->Target = target;
    engine.Spawn(o);
    EXPECT_TRUE(target->ActiveSelf());
    o->SetActive(true);
    EXPECT_FALSE(target->ActiveSelf());

    auto* self = engine.CreateObject("Self")->AddComponent<SelfDisabler>();
    self->DisableSelf();
    EXPECT_FALSE(self->Object().ActiveSelf());

    auto* follower = engine.CreateObject("Follower")->AddComponent<SnapToObject>();
    auto* leader = engine.CreateObject("Leader");
    follower->target = leader;
    follower->Offset = {0, 2, 0};
    leader->SetLocalPosition({3, 0, 4});
    engine.Step(kFrame);
    // The leader's (3, 0, 4) plus the offset (0, 2, 0); the follower picks up the move during the
    // step.
    EXPECT_EQ(follower->Object().Position(), glm::vec3(3, 2, 4));
}
