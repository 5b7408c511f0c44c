/*
 * Checks where customers may stand: points laid out on a circle, and watch points passed to the
 * manager. The raw layout comes from PopulatePoints and can be examined without Initilize, while
 * GetPoint hands the points out in turn after it. Orders may be shuffled, so tests compare sets of
 * points and full rounds instead of a fixed sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "game/aquarium/Aquarium.h"
#include "game/customers/CustomerManager.h"
#include "game/customers/StandPoint.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct StandPointTest : ::testing::Test {
    // Leaves out Initilize, so each test decides whether to look at the raw points or to set up
    // the turns.
    CustomerStandPoint_Circle* Circle(int32_t count, float radius, glm::vec3 at) {
        auto* o = engine.CreateObject("Stands");
        o->SetLocalPosition(at);
        auto* c = o->AddComponent<CustomerStandPoint_Circle>();
        c->StandCount = count;
        c->Radius = radius;
        return c;
    }
    eng::Engine engine;
};

// The step is 360 / count cut to whole degrees: seven points give 51, not 51.43, so the gap
// between the last and the first is 54. Point 0 lies in the +x direction and the others follow by
// turning about the y axis.
TEST_F(StandPointTest, ACircleSpacesItsPointsByWholeDegreesAroundTheCentreEachFacingIt) {
    struct Case {
        int32_t count;
        float step; // degrees between neighbours
    };
    for (const Case c : {Case{8, 45.0f}, Case{4, 90.0f}, Case{7, 51.0f}}) {
        SCOPED_TRACE(c.count);
        const glm::vec3 centre(3, 0, -2);
        const auto points = Circle(c.count, 2.0f, centre)->PopulatePoints(nullptr);
        ASSERT_EQ(points.size(), static_cast<size_t>(c.count));
        for (size_t i = 0; i < points.size(); ++i) {
            const glm::vec3 d = points[i].Position - centre;
            EXPECT_NEAR(glm::length(d), 2.0f, 1e-4f);
            // Forward is +z, so the rotated vector must point opposite to the direction from the
            // centre.
            const glm::vec3 facing = points[i].Rotation * glm::vec3(0, 0, 1);
            EXPECT_NEAR(glm::dot(facing, -glm::normalize(d)), 1.0f, 1e-4f) << "faces the centre";
            const glm::vec3 expected =
                glm::angleAxis(glm::radians(c.step * static_cast<float>(i)), glm::vec3(0, 1, 0)) *
                glm::vec3(1, 0, 0);
            EXPECT_NEAR(glm::distance(glm::normalize(d), expected), 0.0f, 1e-4f);
        }
    }
}

// Only the first point has a fixed place in the round. The other four need only appear once each,
// and the second round must repeat the first exactly.
TEST_F(StandPointTest, TheFirstPointComesFirstAndThePointsTakeTurns) {
    auto* stands = Circle(5, 1.0f, {0, 0, 0});
    const auto raw = stands->PopulatePoints(nullptr);
    stands->Initilize();
    std::vector<glm::vec3> round;
    for (int i = 0; i < 5; ++i)
        round.push_back(stands->GetPoint().Position);
    EXPECT_EQ(round.front(), raw.front().Position);
    std::set<std::pair<float, float>> distinct;
    for (const auto& p : round)
        distinct.insert({p.x, p.z});
    EXPECT_EQ(distinct.size(), 5u) << "each point once per round";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stands->GetPoint().Position, round[static_cast<size_t>(i)]);
}

// Zero and negative counts both have to survive setup and give a point at the origin.
TEST_F(StandPointTest, NoPointsGiveTheDefaultPointInsteadOfFailing) {
    for (int32_t count : {0, -3}) {
        auto* stands = Circle(count, 2.0f, {1, 0, 1});
        stands->Initilize();
        const StandPoint p = stands->GetPoint();
        EXPECT_EQ(p.Position, glm::vec3(0.0f));
        EXPECT_FALSE(p.ConnectedAquarium);
    }
}

TEST_F(StandPointTest, WatchPointsReachTheManagerShuffledAndTakeTurns) {
    auto* managerObject = engine.CreateObject("Manager");
    auto* manager = managerObject->AddComponent<CustomerManager>();
    auto* watch = engine.CreateObject("Watch")->AddComponent<CustomerStandPoint_Watch>();
    // Each point has its own x, from 0 to 3, so x alone identifies it after the shuffle.
    for (int i = 0; i < 4; ++i)
        watch->Points.emplace_back(glm::vec3(i, 0, 0), glm::vec3(0, 0, 1), nullptr);
    // Two frames give the watch component time to hand its points to the manager.
    engine.Run(2, kFrame);
    ASSERT_EQ(manager->WatchPoints.size(), 4u);
    std::set<float> seen;
    for (int i = 0; i < 4; ++i)
        seen.insert(manager->GetStand_Watch().Position.x);
    EXPECT_EQ(seen.size(), 4u);
    const float first = manager->WatchPoints.front().Position.x;
    // The fifth call starts the next round and must match the front of the list, so the points are
    // not shuffled again between rounds.
    EXPECT_EQ(manager->GetStand_Watch().Position.x, first);
}

} // namespace
