/*
 * Steps a headless engine over a small navigation scene and checks when the mesh is built, which
 * surfaces it reflects and how agents walk on it. BuildScene must run before AddWalkers, because
 * it registers the component types that both create by name. From then on the frames do the work:
 * the mesh is brought up to date first, then component updates ask for paths, agents move, and
 * late hooks see the result. Each test makes its own engine, so build counts start at zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavFixtures.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavSystem.h"

using namespace eng;
using namespace navtest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Walks its stops in turn, the way game figures do: a destination, then the arrival check each
// frame once the path is in.
struct Walker : Component {
    std::vector<glm::vec3> stops;
    // Index of the stop to request next, so it already points past the one being walked to and
    // equals stops.size() once the last has been requested.
    size_t next = 0;
    // Holds what SetDestination returned. If a request is refused the walker stays put and
    // arrivals falls short of the number of stops, which the crossing test notices.
    bool moving = false;
    int arrivals = 0;

    void OnStart() override { Next(); }
    void OnUpdate() override {
        NavAgent* agent = Object().GetComponent<NavAgent>();
        // The pending check comes before the distance, so the distance is only read once the path
        // to the current stop is in.
        if (moving && !agent->PathPending() && agent->RemainingDistance() <= agent->stoppingDistance) {
            // Cleared before Next, which leaves it alone when no stops remain; otherwise the last
            // arrival would be counted again every frame.
            moving = false;
            ++arrivals;
            Next();
        }
    }
    void Next() {
        if (next < stops.size()) moving = Object().GetComponent<NavAgent>()->SetDestination(stops[next++]);
    }
};

NavSurface* AddSurface(Engine& engine, const char* name, const glm::vec3& at, const glm::vec3& size,
                       bool walkable) {
    auto& registry = engine.State<ComponentRegistry>();
    GameObject* o = engine.CreateObject(name);
    o->SetPosition(at);
    // Adding by name only works for registered types, so RegisterNavComponents must have run on
    // this engine's registry first.
    auto* s = dynamic_cast<NavSurface*>(registry.Add(*o, "NavSurface"));
    s->size = size;
    s->walkable = walkable;
    engine.State<NavSystem>().MarkSceneChanged(); // fields set after the surface was enabled
    return s;
}

// The fixture scene, built the way a loader would: a ground, a wall whose size comes partly from
// the object's scale, and a crate turned by 45 degrees.
void BuildScene(Engine& engine) {
    RegisterNavComponents(engine.State<ComponentRegistry>());
    // Centred 0.1 below zero and 0.2 thick, so the walkable top lies at y = 0, with x and z
    // running from 0 to 20.
    AddSurface(engine, "Ground", {10, -0.1f, 10}, {20, 0.2f, 20}, true);
    // With the scale below, the wall covers x 8 to 12 and z 4 to 16, which leaves a strip 4 wide
    // at either end to walk around it.
    NavSurface* wall = AddSurface(engine, "Wall", {10, 1.5f, 10}, {2, 3, 6}, false);
    wall->Object().SetLocalScale({2, 1, 2}); // 4 x 3 x 12 in the world
    NavSurface* crate = AddSurface(engine, "Crate", {4, 1, 4}, {3, 2, 3}, false);
    crate->Object().SetRotation(AngleAxisDegrees(45.0f, {0, 1, 0}));
}

Walker* AddWalker(Engine& engine, const glm::vec3& at, std::vector<glm::vec3> stops) {
    auto& registry = engine.State<ComponentRegistry>();
    GameObject* o = engine.CreateObject("Walker");
    o->SetPosition(at);
    auto* agent = dynamic_cast<NavAgent*>(registry.Add(*o, "NavAgent"));
    // The crossing test's final tolerance of 0.31 is this distance plus a centimetre, so the two
    // must change together.
    agent->stoppingDistance = 0.3f;
    auto* w = o->AddComponent<Walker>();
    // Filling the stops after the component is added is early enough, as OnStart reads them only
    // when the first frame runs.
    w->stops = std::move(stops);
    return w;
}

std::vector<Walker*> AddWalkers(Engine& engine) {
    // The routes force detours: the second walker's last leg from (2, 2) to (17, 18) has both the
    // crate and the wall on its straight line.
    return {AddWalker(engine, kWest, {kEast, {3, 0, 18}, kWest}),
            AddWalker(engine, {17, 0, 2}, {{2, 0, 2}, {17, 0, 18}}),
            AddWalker(engine, {15, 0, 18}, {{15, 0, 3}, {9, 0, 18}, {6, 0, 8}})};
}

// Every walker's position every frame of a headless run.
std::vector<glm::vec3> Trace(int frames) {
    Engine engine;
    BuildScene(engine);
    const std::vector<Walker*> walkers = AddWalkers(engine);
    std::vector<glm::vec3> out;
    // Samples are interleaved by walker: with three of them, sample 7 is walker 1 in frame 2.
    for (int f = 0; f < frames; ++f) {
        engine.Step(kDt);
        for (Walker* w : walkers)
            out.push_back(w->Object().Position());
    }
    return out;
}

} // namespace

TEST(NavSceneTest, WalkersCrossTheSceneOnTheMeshItBuildsAtItsFirstFrame) {
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    BuildScene(engine);
    const std::vector<Walker*> walkers = AddWalkers(engine);
    EXPECT_EQ(nav.BuildCount(), 0u); // built when the frame starts, before the walkers' starts
    engine.Step(kDt);
    EXPECT_EQ(nav.BuildCount(), 1u);
    ASSERT_TRUE(nav.LastBuild().ok);
    for (Walker* w : walkers)
        EXPECT_TRUE(w->moving);

    // The wall has the world size (scale applied), the crate its turn.
    EXPECT_FALSE(nav.SamplePosition({10, 0, 5}, 1.0f).has_value());
    // Turned by 45 degrees, the crate's corner reaches x = 4 + 1.5 * 1.414 = 6.12 instead of 5.5,
    // so with clearance 6.3 is off the mesh here, yet on it at z = 1.
    EXPECT_FALSE(nav.SamplePosition({6.3f, 0, 4}, 0.1f).has_value());
    EXPECT_TRUE(nav.SamplePosition({6.3f, 0, 1}, 0.1f).has_value());

    std::vector<glm::vec3> last;
    for (Walker* w : walkers)
        last.push_back(w->Object().Position());
    // At most one minute of frames. Running out of them is not an error here; the arrival checks
    // after the loop report it.
    for (int f = 0; f < 60 * 60; ++f) {
        engine.Step(kDt);
        for (size_t i = 0; i < walkers.size(); ++i) {
            const glm::vec3 now = walkers[i]->Object().Position();
            // Tests the stretch walked since the last frame rather than the point alone, so a jump
            // right through the wall is caught too.
            EXPECT_FALSE(CrossesWall(last[i], now)) << "walker " << i << " frame " << f;
            EXPECT_NEAR(now.y, 0.0f, 0.01f);
            last[i] = now;
        }
        bool done = true;
        for (Walker* w : walkers)
            done = done && w->arrivals == static_cast<int>(w->stops.size());
        if (done) break;
    }
    for (Walker* w : walkers) {
        EXPECT_EQ(w->arrivals, static_cast<int>(w->stops.size()));
        EXPECT_LE(FlatDistance(w->Object().Position(), w->stops.back()), 0.31f);
    }
    EXPECT_EQ(nav.BuildCount(), 1u);
}

TEST(NavSceneTest, ShowingHidingAndUnloadingSurfacesRebuildOncePerFrame) {
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    BuildScene(engine);
    engine.Step(kDt);
    ASSERT_EQ(nav.CalculatePath(kWest, kEast).status, NavPathStatus::Complete);
    EXPECT_GT(nav.CalculatePath(kWest, kEast).corners.size(), 2u);

    // Two changes in the same frame must cost a single build, taking the count from 1 to 2. The
    // path queries above add none, since nothing had changed.
    engine.Find("Wall")->SetActive(false);
    engine.Find("Crate")->SetActive(false);
    engine.Step(kDt);
    EXPECT_EQ(nav.BuildCount(), 2u);
    EXPECT_EQ(nav.CalculatePath(kWest, kEast).corners.size(), 2u); // straight across now

    engine.Find("Wall")->SetActive(true);
    engine.Step(kDt);
    EXPECT_EQ(nav.BuildCount(), 3u);
    EXPECT_GT(nav.CalculatePath(kWest, kEast).corners.size(), 2u);

    // With all surfaces gone the old mesh must go as well, or queries would still answer with
    // paths over ground that no longer exists.
    engine.UnloadSceneObjects(engine.ActiveScene());
    engine.Step(kDt);
    EXPECT_FALSE(nav.HasNavMesh());
    EXPECT_EQ(nav.CalculatePath(kWest, kEast).status, NavPathStatus::Invalid);
}

TEST(NavSceneTest, QueriesUseTheCurrentSurfacesEvenBeforeTheFrameStarts) {
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    BuildScene(engine);
    // No frame has run yet, so the query itself has to trigger the build, and the step after it
    // must not repeat it.
    EXPECT_EQ(nav.CalculatePath(kWest, kEast).status, NavPathStatus::Complete);
    EXPECT_EQ(nav.BuildCount(), 1u);
    engine.Step(kDt);
    EXPECT_EQ(nav.BuildCount(), 1u); // nothing changed since
}

TEST(NavSceneTest, ExplicitBuildHoldsUntilTheSceneIsFollowedAgain) {
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    BuildScene(engine);
    engine.Step(kDt);
    ASSERT_TRUE(nav.Build({Island()}).ok);
    // Hiding a surface would normally cause a rebuild. After an explicit build it must not, so the
    // count stays at 2 and the mesh holds the island alone.
    engine.Find("Wall")->SetActive(false);
    engine.Step(kDt);
    EXPECT_EQ(nav.BuildCount(), 2u);
    EXPECT_FALSE(nav.SamplePosition(kWest, 0.5f).has_value());
    ASSERT_TRUE(nav.BuildFromScene().ok);
    EXPECT_TRUE(nav.SamplePosition(kWest, 0.5f).has_value());
    EXPECT_FALSE(nav.SamplePosition({28, 0, 10}, 0.5f).has_value());
}

TEST(NavSceneTest, SourceProvidersAddGeometryToSceneBuilds) {
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    BuildScene(engine);
    const int id = nav.AddSourceProvider([](std::vector<NavSource>& out) {
        out.push_back(Island());
        // The second argument is half extents: the bridge spans x 19.5 to 26.5 and so overlaps the
        // ground's edge at x = 20.
        out.push_back(NavSource::Box({23, -0.1f, 10}, {3.5f, 0.1f, 1.5f})); // a bridge to it
    });
    engine.Step(kDt);
    EXPECT_EQ(nav.CalculatePath(kEast, {28, 0, 10}).status, NavPathStatus::Complete);
    // Removal has to cause a rebuild by the next frame, or the bridge would still carry paths.
    nav.RemoveSourceProvider(id);
    engine.Step(kDt);
    EXPECT_EQ(nav.CalculatePath(kEast, {28, 0, 10}).status, NavPathStatus::Invalid);
}

// Asks in its update and looks in its late update, recording what it sees.
struct Asker : Component {
    std::vector<bool> pendingAfterAsk, pendingInLate;
    std::vector<glm::vec3> movedInFrame;
    glm::vec3 before{0.0f};
    void OnUpdate() override {
        NavAgent* agent = Object().GetComponent<NavAgent>();
        // Taken before the agent moves, so the late hook measures only the movement made between
        // the two hooks of one frame.
        before = Object().Position();
        // Empty only until the first late update, so the destination is requested once however
        // many frames run.
        if (pendingInLate.empty()) {
            agent->SetDestination(kEast);
            pendingAfterAsk.push_back(agent->PathPending());
        }
    }
    void OnLateUpdate() override {
        pendingInLate.push_back(Object().GetComponent<NavAgent>()->PathPending());
        movedInFrame.push_back(Object().Position() - before);
    }
};

TEST(NavSceneTest, RequestsFromUpdatesAreWalkedBeforeTheLateHooks) {
    Engine engine;
    ASSERT_TRUE(engine.State<NavSystem>().Build(GroundWithWall()).ok);
    GameObject* o = engine.CreateObject("asker");
    o->SetPosition(kWest);
    o->AddComponent<NavAgent>();
    auto* asker = o->AddComponent<Asker>();
    engine.Step(kDt);
    ASSERT_EQ(asker->pendingAfterAsk, std::vector<bool>{true});
    ASSERT_EQ(asker->pendingInLate, std::vector<bool>{false});
    EXPECT_GT(glm::length(asker->movedInFrame[0]), 0.0f); // the first stretch is walked that frame
}

TEST(NavSceneTest, SameRunSamePositions) {
    const std::vector<glm::vec3> a = Trace(20 * 60);
    const std::vector<glm::vec3> b = Trace(20 * 60);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "sample " << i;
    EXPECT_NE(a.front(), a.back()); // they did walk
}
