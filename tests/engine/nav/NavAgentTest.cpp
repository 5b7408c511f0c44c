#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFixtures.h"
#include "engine/nav/NavSystem.h"

using namespace eng;
using namespace navtest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nav.Build(GroundWithWall()).ok); }

    NavAgent* Spawn(const glm::vec3& at) {
        GameObject* o = engine.CreateObject("agent");
        o->SetPosition(at);
        return o->AddComponent<NavAgent>();
    }
    // Steps until `done` holds; the number of frames, or -1 when `maxFrames` ran out.
    int RunUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& each = {}) {
        for (int f = 1; f <= maxFrames; ++f) {
            engine.Step(kDt);
            if (each) each();
            if (done()) return f;
        }
        return -1;
    }
    static bool Standing(const NavAgent& a) {
        return !a.PathPending() && a.RemainingDistance() <= a.stoppingDistance &&
               glm::length(a.Velocity()) == 0.0f;
    }

    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
};

} // namespace

TEST_F(NavAgentTest, ArrivesWithinStoppingDistanceAndStandsStill) {
    for (float stopping : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(stopping);
        NavAgent* a = Spawn(kWest);
        a->stoppingDistance = stopping;
        ASSERT_TRUE(a->SetDestination(kEast));
        // The request resolves at the next agent step; until then the distance is unknown.
        EXPECT_TRUE(a->PathPending());
        EXPECT_TRUE(std::isinf(a->RemainingDistance()));
        engine.Step(kDt);
        ASSERT_FALSE(a->PathPending());
        ASSERT_TRUE(a->HasPath());
        EXPECT_EQ(a->PathStatus(), NavPathStatus::Complete);
        const float length = a->Path().Length();
        EXPECT_NEAR(a->RemainingDistance(), length, 0.1f); // along the path, round the wall
        EXPECT_GT(a->RemainingDistance(), glm::distance(kWest, kEast) + 1.0f);

        float topSpeed = 0.0f;
        glm::vec3 last = a->Object().Position();
        const int frames = RunUntil([&] { return Standing(*a); }, 20 * 60,
                                    [&] {
                                        topSpeed = std::max(topSpeed, glm::length(a->Velocity()));
                                        const glm::vec3 now = a->Object().Position();
                                        EXPECT_FALSE(CrossesWall(last, now));
                                        last = now;
                                    });
        ASSERT_GT(frames, 0);
        EXPECT_LE(topSpeed, a->speed + 1e-4f);
        EXPECT_GE(static_cast<float>(frames) * kDt, (length - stopping) / a->speed);
        // It brakes to rest at the edge of the stopping distance, not short of it.
        EXPECT_LE(a->RemainingDistance(), stopping + 1e-3f);
        EXPECT_GE(a->RemainingDistance(), stopping - 0.25f);
        EXPECT_LE(FlatDistance(a->Object().Position(), kEast), stopping + 0.01f);
        EXPECT_TRUE(a->HasPath());

        const glm::vec3 rest = a->Object().Position();
        engine.Run(30, kDt);
        EXPECT_EQ(a->Object().Position(), rest);
        EXPECT_EQ(a->Velocity(), glm::vec3(0.0f));
        engine.Destroy(&a->Object());
    }
}

TEST_F(NavAgentTest, AccelerationLimitsHowFastSpeedChanges) {
    struct Case {
        float acceleration;
        float speedAfter10Frames;
    };
    for (const Case c : {Case{8.0f, 8.0f * 10 * kDt}, Case{0.0f, 3.5f}, Case{100.0f, 3.5f}}) {
        SCOPED_TRACE(c.acceleration);
        NavAgent* a = Spawn({3, 0, 2}); // south of the wall: a straight walk east
        a->acceleration = c.acceleration;
        ASSERT_TRUE(a->SetDestination({17, 0, 2}));
        engine.Run(10, kDt);
        EXPECT_NEAR(glm::length(a->Velocity()), c.speedAfter10Frames, 1e-3f);
        EXPECT_NEAR(a->Velocity().x, glm::length(a->Velocity()), 1e-3f);
        engine.Destroy(&a->Object());
    }
}

TEST_F(NavAgentTest, WarpAndMovePlaceTheAgentWithoutWalking) {
    NavAgent* a = Spawn(kWest);
    ASSERT_TRUE(a->Warp({15, 0.3f, 3}));
    EXPECT_NEAR(a->Object().Position().x, 15.0f, 1e-4f);
    EXPECT_NEAR(a->Object().Position().z, 3.0f, 1e-4f);
    EXPECT_NEAR(a->Object().Position().y, 0.0f, 0.01f); // snapped onto the mesh
    EXPECT_EQ(a->Velocity(), glm::vec3(0.0f));
    const glm::vec3 there = a->Object().Position();
    engine.Run(10, kDt);
    EXPECT_EQ(a->Object().Position(), there);

    // Nowhere near the mesh: refused, nothing moves.
    EXPECT_FALSE(a->Warp({60, 0, 60}));
    EXPECT_EQ(a->Object().Position(), there);

    // A warp while walking keeps the destination and walks on from the new place.
    ASSERT_TRUE(a->SetDestination(kEast));
    engine.Run(20, kDt);
    ASSERT_TRUE(a->Warp({17, 0, 18}));
    EXPECT_TRUE(a->PathPending());
    engine.Step(kDt);
    EXPECT_LT(FlatDistance(a->Object().Position(), {17, 0, 18}), 0.1f);
    ASSERT_GT(RunUntil([&] { return Standing(*a); }, 10 * 60), 0);
    EXPECT_LT(FlatDistance(a->Object().Position(), kEast), 0.01f);

    // Move slides along the mesh and stops at the wall instead of passing through it.
    ASSERT_TRUE(a->Warp({5, 0, 10}));
    a->Move({10, 0, 0});
    EXPECT_LE(a->Object().Position().x, kWallMinX - 0.45f);
    EXPECT_GT(a->Object().Position().x, 6.0f);
}

TEST_F(NavAgentTest, SetDestinationRefusesWhatItCannotReach) {
    NavAgent* a = Spawn(kWest);
    EXPECT_FALSE(a->SetDestination({60, 0, 60})); // no mesh point near the target
    EXPECT_FALSE(a->PathPending());
    EXPECT_EQ(a->RemainingDistance(), 0.0f);

    a->SetEnabled(false);
    EXPECT_FALSE(a->SetDestination(kEast));
    EXPECT_FALSE(a->Warp(kEast));
    a->SetEnabled(true);

    NavAgent* stranded = Spawn({60, 0, 60}); // not standing on any mesh
    EXPECT_FALSE(stranded->SetDestination(kEast));
    engine.Step(kDt);
    EXPECT_FALSE(stranded->IsOnNavMesh());
    EXPECT_EQ(stranded->Object().Position(), glm::vec3(60, 0, 60));

    nav.Build({}); // no mesh at all
    EXPECT_FALSE(a->SetDestination(kEast));
}

TEST_F(NavAgentTest, UnreachableDestinationLeadsToTheNearestReachablePoint) {
    std::vector<NavSource> sources = GroundWithWall();
    sources.push_back(Island());
    ASSERT_TRUE(nav.Build(sources).ok);
    NavAgent* a = Spawn(kEast);
    ASSERT_TRUE(a->SetDestination({28, 0, 10}));
    engine.Step(kDt);
    EXPECT_EQ(a->PathStatus(), NavPathStatus::Partial);
    ASSERT_GT(RunUntil([&] { return Standing(*a); }, 10 * 60), 0);
    EXPECT_GT(a->Object().Position().x, 18.5f);
    EXPECT_LT(a->Object().Position().x, 20.0f);
}

TEST_F(NavAgentTest, StoppingHoldsThePathAndResumes) {
    NavAgent* a = Spawn({3, 0, 2});
    ASSERT_TRUE(a->SetDestination({17, 0, 2}));
    engine.Run(60, kDt);
    ASSERT_NEAR(glm::length(a->Velocity()), a->speed, 1e-3f);

    a->isStopped = true;
    float previous = glm::length(a->Velocity());
    const int frames =
        RunUntil([&] { return glm::length(a->Velocity()) == 0.0f; }, 60,
                 [&] {
                     const float now = glm::length(a->Velocity());
                     EXPECT_LE(previous - now, a->acceleration * kDt + 1e-4f); // brakes, no sudden halt
                     previous = now;
                 });
    ASSERT_GT(frames, 0);
    const glm::vec3 held = a->Object().Position();
    engine.Run(30, kDt);
    EXPECT_EQ(a->Object().Position(), held);
    EXPECT_TRUE(a->HasPath());
    EXPECT_GT(a->RemainingDistance(), 1.0f);

    a->isStopped = false;
    ASSERT_GT(RunUntil([&] { return Standing(*a); }, 10 * 60), 0);
    EXPECT_LT(FlatDistance(a->Object().Position(), {17, 0, 2}), 0.01f);

    // A destination at its own feet is the way to stop dead and count as arrived.
    ASSERT_TRUE(a->SetDestination({3, 0, 2}));
    engine.Run(30, kDt);
    ASSERT_TRUE(a->SetDestination(a->Object().Position()));
    engine.Step(kDt);
    EXPECT_TRUE(Standing(*a));
}

TEST_F(NavAgentTest, TurnsTowardsItsWalkAtAngularSpeedUnlessRotationIsOff) {
    NavAgent* turning = Spawn({3, 0, 2});
    NavAgent* fixed = Spawn({3, 0, 1});
    fixed->updateRotation = false;
    const glm::quat facing = AngleAxisDegrees(30.0f, {0, 1, 0});
    fixed->Object().SetRotation(facing);
    ASSERT_TRUE(turning->SetDestination({17, 0, 2}));
    ASSERT_TRUE(fixed->SetDestination({17, 0, 1}));
    engine.Step(kDt);
    // Facing +z at first and walking +x: one frame turns it by at most angularSpeed / 60 degrees.
    const float turned = glm::degrees(glm::angle(turning->Object().Rotation()));
    EXPECT_GT(turned, 0.0f);
    EXPECT_LE(turned, turning->angularSpeed * kDt + 1e-3f);
    engine.Run(120, kDt);
    EXPECT_NEAR(turning->Object().Forward().x, 1.0f, 1e-3f);
    EXPECT_GT(fixed->Object().Position().x, 5.0f); // it walked, without turning
    EXPECT_NEAR(std::abs(glm::dot(fixed->Object().Rotation(), facing)), 1.0f, 1e-6f);
}

TEST_F(NavAgentTest, DisablingDropsThePathAndEnablingStartsAfresh) {
    NavAgent* a = Spawn(kWest);
    ASSERT_TRUE(a->SetDestination(kEast));
    engine.Run(30, kDt);
    a->SetEnabled(false);
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(a->Velocity(), glm::vec3(0.0f));
    const glm::vec3 here = a->Object().Position();
    engine.Run(30, kDt);
    EXPECT_EQ(a->Object().Position(), here);

    // Moved while disabled (a pooled figure reused elsewhere): it starts from where it is put.
    a->Object().SetPosition({5, 0, 18});
    a->SetEnabled(true);
    EXPECT_EQ(a->RemainingDistance(), 0.0f);
    ASSERT_TRUE(a->SetDestination({15, 0, 18}));
    engine.Run(30, kDt);
    EXPECT_GT(a->Object().Position().x, 5.0f);
    EXPECT_NEAR(a->Object().Position().z, 18.0f, 0.01f);
}

TEST_F(NavAgentTest, PlacingTheObjectByHandReplansFromThere) {
    NavAgent* a = Spawn(kWest);
    ASSERT_TRUE(a->SetDestination(kEast));
    engine.Run(30, kDt);
    a->Object().SetPosition({14, 0, 18});
    engine.Step(kDt);
    EXPECT_LT(FlatDistance(a->Object().Position(), {14, 0, 18}), 0.2f);
    ASSERT_GT(RunUntil([&] { return Standing(*a); }, 10 * 60), 0);
    EXPECT_LT(FlatDistance(a->Object().Position(), kEast), 0.01f);
}

// Path requests beyond the per-step cap wait in a queue, served in the order they were made; an
// agent whose request waits walks on along its old path, unless it was put off it.
TEST_F(NavAgentTest, PathRequestsBeyondTheCapWaitTheirTurnInOrder) {
    nav.SetMaxPathSearchesPerStep(2);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 5; ++i) {
        agents.push_back(Spawn({2, 0, 2.0f + 3.0f * static_cast<float>(i)}));
        ASSERT_TRUE(agents.back()->SetDestination({6, 0, 2.0f + 3.0f * static_cast<float>(i)}));
    }
    engine.Step(kDt);
    engine.Step(kDt);
    engine.Step(kDt); // all five are walking
    for (NavAgent* a : agents)
        ASSERT_TRUE(a->HasPath() && !a->PathPending());

    // Asked in reverse order; agent 1 is then put elsewhere by hand.
    for (int i = 4; i >= 0; --i)
        ASSERT_TRUE(agents[static_cast<size_t>(i)]->SetDestination({17, 0, 10}));
    agents[1]->Move({0, 0, 0.5f});
    std::vector<glm::vec3> before;
    for (NavAgent* a : agents)
        before.push_back(a->Object().Position());
    const std::vector<std::vector<bool>> pendingAfter = {{true, true, true, false, false},
                                                         {true, false, false, false, false},
                                                         {false, false, false, false, false}};
    for (size_t step = 0; step < pendingAfter.size(); ++step) {
        engine.Step(kDt);
        for (size_t i = 0; i < agents.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << step << " agent " << i);
            EXPECT_EQ(agents[i]->PathPending(), pendingAfter[step][i]);
            if (step == 0 && i == 1) { // off its old path: stands until its own path is in
                EXPECT_EQ(agents[i]->Object().Position(), before[i]);
            }
            if (step == 0 && i == 0) { // waiting on its old path: walks on
                EXPECT_GT(glm::length(agents[i]->Velocity()), 0.0f);
            }
        }
    }
    EXPECT_EQ(nav.QueuedPathRequests(), 0u);

    // Agents that went away while waiting use none of the budget; without a cap all are served.
    for (NavAgent* a : agents)
        ASSERT_TRUE(a->SetDestination(kWest));
    agents[0]->SetEnabled(false);
    engine.Destroy(&agents[1]->Object());
    agents[2]->ResetPath();
    engine.Step(kDt);
    EXPECT_FALSE(agents[3]->PathPending());
    EXPECT_FALSE(agents[4]->PathPending());
    nav.SetMaxPathSearchesPerStep(0);
    for (size_t i = 2; i < agents.size(); ++i)
        ASSERT_TRUE(agents[i]->SetDestination(kEast));
    engine.Step(kDt);
    for (size_t i = 2; i < agents.size(); ++i)
        EXPECT_FALSE(agents[i]->PathPending());
}

// A figure held where there is no mesh stands until a mesh is built under it, and one pushed
// against the mesh's edge every frame is put back on the edge every frame.
TEST_F(NavAgentTest, HeldOffTheMeshItWaitsForAMeshAndPushedAtTheEdgeItIsPutBack) {
    NavAgent* held = Spawn({28, 0, 10}); // on the island, which this mesh does not have
    for (int f = 0; f < 5; ++f) {
        engine.Step(kDt);
        ASSERT_FALSE(held->IsOnNavMesh()) << f;
    }
    ASSERT_TRUE(nav.Build({Ground(), Wall(), Island()}).ok);
    engine.Step(kDt);
    EXPECT_TRUE(held->IsOnNavMesh());
    EXPECT_LT(FlatDistance(held->Object().Position(), {28, 0, 10}), 0.01f);

    NavAgent* pushed = Spawn(kWest);
    engine.Step(kDt);
    ASSERT_TRUE(pushed->IsOnNavMesh());
    const glm::vec3 beyond(-0.3f, 0.0f, 10.0f);
    std::optional<glm::vec3> edge;
    for (int f = 0; f < 5; ++f) {
        pushed->Object().SetPosition(beyond);
        engine.Step(kDt);
        ASSERT_TRUE(pushed->IsOnNavMesh());
        const glm::vec3 at = pushed->Object().Position();
        EXPECT_LT(at.x, 1.0f);
        EXPECT_GT(at.x, -0.05f);
        if (edge) {
            EXPECT_EQ(at, *edge) << f; // the same place as the first time
        }
        edge = at;
    }
    // Moved elsewhere, it is placed from there, not where it was last put back.
    pushed->Object().SetPosition(kEast);
    engine.Step(kDt);
    EXPECT_LT(FlatDistance(pushed->Object().Position(), kEast), 0.2f);
}
