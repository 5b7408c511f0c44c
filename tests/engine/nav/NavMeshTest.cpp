#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/nav/NavFixtures.h"
#include "engine/nav/NavSystem.h"

using namespace eng;
using namespace navtest;

namespace {

class NavMeshTest : public ::testing::Test {
protected:
    void Build(const std::vector<NavSource>& sources) {
        const NavBuildResult& r = nav.Build(sources);
        ASSERT_TRUE(r.ok) << (r.messages.empty() ? "" : r.messages.front());
    }
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
};

bool HasMessage(const NavBuildResult& r, const std::string& part) {
    for (const auto& m : r.messages)
        if (m.find(part) != std::string::npos) return true;
    return false;
}

} // namespace

TEST_F(NavMeshTest, PathGoesRoundTheWallAndIsComplete) {
    Build(GroundWithWall());
    const NavPath path = nav.CalculatePath(kWest, kEast);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u); // start, at least one turn round the wall, end
    EXPECT_LT(FlatDistance(path.corners.front(), kWest), 0.01f);
    EXPECT_LT(FlatDistance(path.corners.back(), kEast), 0.01f);
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(CrossesWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
    // Round the short side of the wall: the detour is longer than the straight line, and it keeps
    // at least the agent radius from the wall's ends.
    EXPECT_GT(path.Length(), glm::distance(kWest, kEast) + 1.0f);
    for (const glm::vec3& c : path.corners) {
        EXPECT_NEAR(c.y, 0.0f, 0.01f);
        if (c.x > kWallMinX && c.x < kWallMaxX) {
            EXPECT_TRUE(c.z <= kWallMinZ - 0.45f || c.z >= kWallMaxZ + 0.45f);
        }
    }
}

TEST_F(NavMeshTest, PathEndsAndStatusForUnreachableAndOffMeshTargets) {
    std::vector<NavSource> sources = GroundWithWall();
    sources.push_back(Island());
    Build(sources);

    // The island has a mesh of its own, but no way onto it: Detour stops at the nearest point.
    ASSERT_TRUE(nav.SamplePosition({28, 0, 10}, 0.2f).has_value());
    const NavPath toIsland = nav.CalculatePath(kWest, {28, 0, 10});
    EXPECT_EQ(toIsland.status, NavPathStatus::Partial);
    ASSERT_FALSE(toIsland.corners.empty());
    EXPECT_LT(toIsland.corners.back().x, 20.0f);
    EXPECT_GT(toIsland.corners.back().x, 18.5f); // the east edge of the ground, less the margin

    // Too far from any mesh to map the ends at all.
    const NavPath offMesh = nav.CalculatePath(kWest, {60, 0, 60});
    EXPECT_EQ(offMesh.status, NavPathStatus::Invalid);
    EXPECT_TRUE(offMesh.corners.empty());
    EXPECT_EQ(nav.CalculatePath({60, 0, 60}, kWest).status, NavPathStatus::Invalid);
}

TEST_F(NavMeshTest, SamplePositionSnapsOntoTheMeshOrFails) {
    Build(GroundWithWall());
    struct Case {
        glm::vec3 point;
        float maxDistance;
        bool hit;
    };
    const Case cases[] = {
        {{5, 0.5f, 5}, 1.0f, true},    // just above the ground
        {{5, 0.5f, 5}, 0.3f, false},   // ... but further than allowed
        {{5, 4.0f, 5}, 1.0f, false},   // far above
        {{5, 4.0f, 5}, 5.0f, true},    //
        {{-2, 0, 5}, 1.0f, false},     // beyond the ground's west edge
        {{-2, 0, 5}, 3.0f, true},      //
        {{10, 0, 10}, 1.0f, false},    // inside the wall: its floor is not ground
        {{10, 3.1f, 10}, 1.0f, false}, // on top of the wall: an obstacle is no floor either
        {{10, 0, 10}, 3.0f, true},     // the nearest ground beside the wall
        {{5, 0, 5}, -1.0f, false},     // a negative distance finds nothing
    };
    for (const Case& c : cases) {
        const std::optional<NavHit> hit = nav.SamplePosition(c.point, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.hit)
            << c.point.x << "," << c.point.y << "," << c.point.z << " within " << c.maxDistance;
        if (!hit) continue;
        EXPECT_LE(hit->distance, c.maxDistance);
        EXPECT_NEAR(hit->distance, glm::distance(c.point, hit->position), 1e-4f);
        EXPECT_NEAR(hit->position.y, 0.0f, 0.01f);
        // A hit is itself on the mesh: sampling it again finds the same point.
        const auto again = nav.SamplePosition(hit->position, 0.05f);
        ASSERT_TRUE(again.has_value());
        EXPECT_LT(glm::distance(again->position, hit->position), 1e-3f);
    }
    // Over open ground the hit lies straight below the point.
    const auto below = nav.SamplePosition({5, 0.5f, 5}, 1.0f);
    EXPECT_NEAR(below->position.x, 5.0f, 1e-3f);
    EXPECT_NEAR(below->position.z, 5.0f, 1e-3f);
    // Beside the wall, the hit is outside its footprint plus the agent radius.
    const auto beside = nav.SamplePosition({10, 0, 10}, 3.0f);
    EXPECT_TRUE(beside->position.x <= kWallMinX - 0.45f || beside->position.x >= kWallMaxX + 0.45f);
}

TEST_F(NavMeshTest, SourceOrderDoesNotChangeTheMesh) {
    // Rasterising the ground after the wall must not turn the wall's top into floor.
    Build({Wall(), Ground()});
    const NavBuildResult wallFirst = nav.LastBuild();
    EXPECT_FALSE(nav.SamplePosition({10, 3.1f, 10}, 1.0f).has_value());
    const NavPath a = nav.CalculatePath(kWest, kEast);
    Build({Ground(), Wall()});
    EXPECT_EQ(nav.LastBuild().polygons, wallFirst.polygons);
    EXPECT_EQ(nav.LastBuild().vertices, wallFirst.vertices);
    const NavPath b = nav.CalculatePath(kWest, kEast);
    ASSERT_EQ(a.corners.size(), b.corners.size());
    for (size_t i = 0; i < a.corners.size(); ++i)
        EXPECT_EQ(a.corners[i], b.corners[i]);
}

TEST_F(NavMeshTest, SlopedBoxIsFloorOnlyWhenFlatEnough) {
    struct Case {
        float degrees;
        float maxSlope;
        bool floor;
    };
    for (const Case c : {Case{20, 45, true}, Case{50, 45, false}, Case{25, 15, false}}) {
        // A 6 x 6 slab tilted about z, its centre 3 above the ground, far from the ground's edges.
        const glm::quat tilt = AngleAxisDegrees(c.degrees, {0, 0, 1});
        NavBuildSettings settings;
        settings.agentMaxSlope = c.maxSlope;
        ASSERT_TRUE(nav.Build({Ground(), NavSource::Box({10, 3, 10}, {3, 0.1f, 3}, tilt)}, settings).ok);
        const glm::vec3 top = glm::vec3(10, 3, 10) + tilt * glm::vec3(0, 0.1f, 0);
        EXPECT_EQ(nav.SamplePosition(top, 0.3f).has_value(), c.floor) << c.degrees << " degrees";
    }
}

TEST_F(NavMeshTest, TrianglesBuildGroundWhenFacingUp) {
    const std::vector<glm::vec3> up = {{0, 0, 0}, {0, 0, 20},  {20, 0, 20},
                                       {0, 0, 0}, {20, 0, 20}, {20, 0, 0}};
    ASSERT_GT(glm::cross(up[1] - up[0], up[2] - up[0]).y, 0.0f);
    Build({NavSource::Triangles(up), Wall()});
    EXPECT_EQ(nav.CalculatePath(kWest, kEast).status, NavPathStatus::Complete);

    // Wound the other way the same triangles face down and give no floor.
    std::vector<glm::vec3> down = up;
    std::swap(down[1], down[2]);
    std::swap(down[4], down[5]);
    const NavBuildResult& r = nav.Build({NavSource::Triangles(down)});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(nav.HasNavMesh());
    EXPECT_EQ(nav.CalculatePath(kWest, kEast).status, NavPathStatus::Invalid);
}

TEST_F(NavMeshTest, BadInputIsReportedAndSkipped) {
    // A broken source is dropped with a message; the rest still builds.
    NavSource broken = NavSource::Box({NAN, 0, 0}, {1, 1, 1});
    NavSource flat = NavSource::Box({5, 0, 5}, {1, 0, 1});
    NavSource odd = NavSource::Triangles({{0, 0, 0}, {0, 0, 1}});
    const NavBuildResult& r = nav.Build({Ground(), broken, flat, odd});
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(HasMessage(r, "nav source 1"));
    EXPECT_TRUE(HasMessage(r, "nav source 2"));
    EXPECT_TRUE(HasMessage(r, "nav source 3"));

    // Settings out of range fall back to their defaults.
    NavBuildSettings bad;
    bad.cellSize = 0.0f;
    bad.agentMaxSlope = 95.0f;
    const NavBuildResult& r2 = nav.Build({Ground()}, bad);
    EXPECT_TRUE(r2.ok);
    EXPECT_TRUE(HasMessage(r2, "cellSize"));
    EXPECT_TRUE(HasMessage(r2, "agentMaxSlope"));

    // Nothing to stand on, or a grid that would not fit in memory: no mesh, and every query fails.
    for (const std::vector<NavSource>& sources :
         {std::vector<NavSource>{}, std::vector<NavSource>{Wall()},
          std::vector<NavSource>{NavSource::Box({0, 0, 0}, {1e6f, 0.1f, 1e6f})}}) {
        const NavBuildResult& r3 = nav.Build(sources);
        EXPECT_FALSE(r3.ok);
        EXPECT_FALSE(r3.messages.empty());
        EXPECT_FALSE(nav.HasNavMesh());
        EXPECT_FALSE(nav.SamplePosition(kWest, 5.0f).has_value());
        EXPECT_FALSE(nav.MapToMesh(kWest).has_value());
    }
    EXPECT_FALSE(nav.SamplePosition({NAN, 0, 0}, 1.0f).has_value());
}

TEST_F(NavMeshTest, MoveAlongSurfaceStopsAtTheWall) {
    Build(GroundWithWall());
    const auto end = nav.MoveAlongSurface({5, 0, 10}, {10, 0, 10});
    ASSERT_TRUE(end.has_value());
    EXPECT_LE(end->x, kWallMinX - 0.45f);
    EXPECT_GT(end->x, kWallMinX - 1.0f);
    EXPECT_NEAR(end->z, 10.0f, 1e-3f);
}

// A world too wide for maxCellsPerSide cells at cellSize gets a coarser cell, agentRadius over a
// whole number, so the mesh still keeps the agent's radius from walls and small islands survive.
TEST_F(NavMeshTest, CellSizeFitsTheWorldAndKeepsTheAgentsClearance) {
    const struct {
        float side;
        float radius;
        int maxCells;
        float cell;
    } cases[] = {
        {20, 0.5f, 256, 0.25f}, // small enough as it is
        {80, 0.5f, 256, 0.5f},  // 0.3125 needed: the radius itself
        {80, 0.9f, 256, 0.45f}, // the radius in two cells
        {80, 0.5f, 0, 0.25f},   // fitting switched off
        {200, 0.5f, 256, 0.5f}, // never coarser than the radius
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " radius " << c.radius);
        const float h = c.side / 2;
        // A wall across the middle, and an island 3 x 3 once eroded, which the default region size
        // keeps (counted in cells of 0.5 it would be dropped).
        const float island = 1.5f + c.radius;
        const std::vector<NavSource> world = {NavSource::Box({h, -0.1f, h}, {h, 0.1f, h}),
                                              NavSource::Obstacle({h, 1.5f, h}, {1, 1.5f, h / 2}),
                                              NavSource::Box({-6, -0.1f, h}, {island, 0.1f, island})};
        NavBuildSettings s;
        s.agentRadius = c.radius;
        s.maxCellsPerSide = c.maxCells;
        const NavBuildResult& r = nav.Build(world, s);
        ASSERT_TRUE(r.ok);
        EXPECT_FLOAT_EQ(r.cellSize, c.cell);
        const float wallEast = h + 1;
        EXPECT_FALSE(nav.SamplePosition({wallEast + c.radius * 0.5f, 0, h}, 0.05f).has_value());
        EXPECT_TRUE(nav.SamplePosition({wallEast + c.radius + c.cell, 0, h}, 0.05f).has_value());
        EXPECT_TRUE(nav.SamplePosition({-6, 0, h}, 0.1f).has_value()) << "the island was dropped";
    }
}
