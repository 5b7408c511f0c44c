/*
 * Follows components from creation to destruction by the lines their hooks write to a log. Each
 * test changes one thing, such as visibility, the enabled flag or a destroy request, and compares
 * the log before and after stepping the engine, which separates hooks that run at once from those
 * that wait for a frame. Others check that references go empty, that state is kept per engine and
 * that the remaining roots keep their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

// The probes have no access to the fixture, so they log through this pointer. It is null outside a
// running test, and lines are then dropped.
std::vector<std::string>* g_log = nullptr;
void Log(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

struct Probe : Component {
    std::string id = "p";
    void OnCreate() override { Log(id + ":create"); }
    void OnEnable() override { Log(id + ":enable"); }
    void OnStart() override { Log(id + ":start"); }
    void OnUpdate() override { Log(id + ":update"); }
    void OnDisable() override { Log(id + ":disable"); }
    void OnDestroy() override { Log(id + ":destroy"); }
};

struct LateProbe : Probe {
    // Set in the constructor because the create hook already runs inside AddComponent, too early
    // for a caller to change the id.
    LateProbe() { id = "late"; }
};

struct Idle : Component {};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // Members are destroyed after this, so hooks that run while the engine goes down find no log
    // and write nothing.
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    Engine engine;
};

} // namespace

TEST_F(LifecycleTest, CreateAndEnableAtOnceStartBeforeFirstUpdate) {
    GameObject* o = engine.CreateObject("a");
    auto* p = o->AddComponent<Probe>();
    EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable"}));
    EXPECT_FALSE(p->HasStarted());
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable", "p:start", "p:update"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsCreationOnlyWhenFirstShown) {
    GameObject* o = engine.CreateObject("a");
    // Hidden before the component is added; on a visible object, AddComponent would have run
    // create and enable straight away.
    o->SetActive(false);
    o->AddComponent<Probe>();
    engine.Step(1 / 60.f);
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotStartedUntilEnabled) {
    // Built detached so the component can be disabled before any hook runs; in the scene, it would
    // have been enabled as it was added.
    GameObject* o = engine.CreateDetached("a");
    auto* p = o->AddComponent<Probe>();
    p->SetEnabled(false);
    engine.Spawn(o);
    engine.Run(2, 1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:create"}));
    p->SetEnabled(true);
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:create", "p:enable", "p:start", "p:update"}));
}

TEST_F(LifecycleTest, HidingAParentDisablesChildrenAndDestroyDisablesFirst) {
    GameObject* parent = engine.CreateObject("parent");
    GameObject* child = engine.CreateObject("child", parent);
    child->AddComponent<Probe>()->id = "c";
    engine.Step(1 / 60.f);
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"c:disable"}));
    engine.Step(1 / 60.f);
    EXPECT_EQ(log.size(), 1u) << "a hidden component gets no update";
    parent->SetActive(true);
    // Showing the parent logged "c:enable". It is dropped here so that the log holds just what the
    // destruction causes.
    log.clear();
    engine.Destroy(parent);
    EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"c:disable", "c:destroy"}));
}

TEST_F(LifecycleTest, RefReadsEmptyOnceDestroyRequested) {
    GameObject* o = engine.CreateObject("a");
    Ref<Probe> ref = o->AddComponent<Probe>();
    Ref<GameObject> objRef = o;
    EXPECT_TRUE(ref);
    engine.Destroy(o);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    engine.Step(1 / 60.f);
    // The slot is reused by a new object; the stale generation still reads empty.
    GameObject* b = engine.CreateObject("b");
    b->AddComponent<Probe>();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void OnUpdate() override {
            if (done) return;
            // Set before adding, so later updates of the spawner do not add further probes.
            done = true;
            Object().AddComponent<LateProbe>();
        }
    };
    GameObject* o = engine.CreateObject("a");
    o->AddComponent<Spawner>();
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"late:create", "late:enable"}));
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"late:create", "late:enable", "late:start", "late:update"}));
}

TEST_F(LifecycleTest, OnlyComponentsWithHooksAreVisited) {
    EXPECT_EQ(HookMaskOf<Idle>(), 0);
    // Probe overrides six hooks, yet its mask holds the update bit alone: create, enable, start,
    // disable and destroy do not count as per-frame visits.
    EXPECT_EQ(HookMaskOf<Probe>(), kHookUpdate);
}

TEST_F(LifecycleTest, ClassWideStateBelongsToTheEngine) {
    struct Counter {
        int value = 0;
    };
    engine.State<Counter>().value = 5;
    // The first access created the value; this one has to return the same object, not a fresh one.
    EXPECT_EQ(engine.State<Counter>().value, 5);
    Engine fresh;
    EXPECT_EQ(fresh.State<Counter>().value, 0);
}

// Destroying or unloading many roots at once leaves the others listed, in their order.
TEST_F(LifecycleTest, RootsLeftAfterDestroyAndUnloadKeepTheirOrder) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 12; ++i) {
        // Spreads the roots over scenes 0, 1 and 2 in turn, so unloading one scene has to take out
        // roots from between the others.
        engine.SetActiveScene(i % 3);
        made.push_back(engine.CreateObject("r" + std::to_string(i)));
    }
    auto names = [&] {
        std::string out;
        for (GameObject* r : engine.Roots())
            out += r->Name() + " ";
        return out;
    };
    engine.Destroy(made[4]);
    engine.Destroy(made[0]);
    made[6]->SetParent(made[7]); // a child now: destroyed with its parent
    engine.Destroy(made[7]);
    engine.Step(1 / 60.f);
    // Of twelve roots four are gone: r0, r4 and r7 were destroyed, and r6 went with r7 as its
    // child.
    EXPECT_EQ(names(), "r1 r2 r3 r5 r8 r9 r10 r11 ");
    engine.UnloadSceneObjects(2); // r2 r5 r8 r11
    // No step is run in between: unloading takes the roots off the list at once, unlike Destroy.
    EXPECT_EQ(names(), "r1 r3 r9 r10 ");
}
