/*
 * Checks the geometry of box and cylinder swim areas: where fish spawn, what counts as inside,
 * which way to turn at the border and where the water surface lies. Spawn positions are relative
 * to the area's own position, while the inside and direction checks take world positions. The last
 * test covers the scatter component, which uses an area to produce world points.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/aquarium/TankCalculator.h"
#include "game/core/PointRandomiser.h"

using namespace game;

namespace {
class TankCalculatorTest : public ::testing::Test {
protected:
    // The size and offset are set before the object is spawned, because the box's bounds are fixed
    // at creation and later changes would come too late.
    TankCalculator_Cube* Box(glm::vec3 at, glm::vec3 size, glm::vec3 offset = glm::vec3(0.0f)) {
        auto* o = engine.CreateDetached("Box");
        o->SetLocalPosition(at);
        auto* box = o->AddComponent<TankCalculator_Cube>();
        box->Size = size;
        box->Offset = offset;
        engine.Spawn(o);
        return box;
    }
    TankCalculator_Cylinder* Cylinder(glm::vec3 at, float radius, float height) {
        auto* o = engine.CreateDetached("Cylinder");
        o->SetLocalPosition(at);
        auto* c = o->AddComponent<TankCalculator_Cylinder>();
        c->Radius = radius;
        c->Height = height;
        engine.Spawn(o);
        return c;
    }
    eng::Engine engine;
};
} // namespace

TEST_F(TankCalculatorTest, BoxSpawnsOnItsBottomFaceInsideItsRanges) {
    TankCalculator_Cube* box = Box({0, 1, 0}, {10, 2, 6});
    EXPECT_FLOAT_EQ(box->WaterHeight(), 0.0f);
    // The positions are random, so many draws are needed to make a wrong range likely to show.
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p = box->GetSpawnPos();
        EXPECT_GE(p.x, -5.0f);
        EXPECT_LE(p.x, 5.0f);
        EXPECT_GE(p.z, -3.0f);
        EXPECT_LE(p.z, 3.0f);
        // Relative to the box centre at height 1, this is the bottom face at world height 0.
        EXPECT_FLOAT_EQ(p.y, -1.0f);
    }
    box->RandomY = true;
    box->DynamicHeight = true;
    EXPECT_FLOAT_EQ(box->GetSpawnPos().y, -1.0f); // following the surface wins over a random height
    box->DynamicHeight = false;
    bool varied = false;
    for (int i = 0; i < 50; ++i) {
        // Adding one turns the position into a height above the bottom face, which must lie
        // between 0 and the box height of 2.
        const float y = box->GetSpawnPos().y + 1.0f;
        EXPECT_GE(y, 0.0f);
        EXPECT_LE(y, 2.0f);
        // At least one draw must be clearly away from the middle height, so a constant result
        // would fail.
        varied = varied || std::abs(y - 1.0f) > 0.05f;
    }
    EXPECT_TRUE(varied);
}

// The box spans -5 to 5 in x and -3 to 3 in z, and height is ignored. A point exactly on an edge
// already counts as outside. One crossed side gives an offset of 120 degrees, and a corner gives
// 165 with both axes set and the direction left unnormalised.
TEST_F(TankCalculatorTest, BoxSuggestsTurningInwardAtEdgesAndCorners) {
    TankCalculator_Cube* box = Box({0, 1, 0}, {10, 2, 6});
    struct Case {
        glm::vec3 pos;
        bool inside;
        glm::vec3 dir;
        float offset;
    };
    const Case cases[] = {
        {{0, 0, 0}, true, {0, 0, 1}, 0},      {{4.9f, 7, 2.9f}, true, {0, 0, 1}, 0},
        {{5, 0, 0}, false, {-1, 0, 0}, 120},  {{-5, 0, 0}, false, {1, 0, 0}, 120},
        {{0, 0, 3}, false, {0, 0, -1}, 120},  {{0, 0, -8}, false, {0, 0, 1}, 120},
        {{6, 0, 4}, false, {-1, 0, -1}, 165}, {{-5, 0, -3}, false, {1, 0, 1}, 165},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box->IsInTank(c.pos), c.inside) << c.pos.x << "," << c.pos.z;
        const FishMoveData m = box->CheckDirection(c.pos);
        EXPECT_EQ(m.IsInside, c.inside);
        EXPECT_EQ(m.Direction, c.dir) << c.pos.x << "," << c.pos.z;
        EXPECT_FLOAT_EQ(m.AngleOffset, c.offset);
    }
}

TEST_F(TankCalculatorTest, BoxBoundsAreFixedWhereTheAreaWasCreated) {
    TankCalculator_Cube* box = Box({10, 0, 0}, {4, 1, 4}, {0, 0, 2});
    // The centre is at 10 in x and at 0 plus the offset of 2 in z. Half the size of 4 on either
    // side gives 8 to 12 and 0 to 4.
    EXPECT_EQ(box->XRange, glm::vec2(8, 12));
    EXPECT_EQ(box->ZRange, glm::vec2(0, 4));
    // Moving the object must not move the bounds, so the old centre is still inside.
    box->Object().SetLocalPosition({100, 0, 0});
    EXPECT_TRUE(box->IsInTank({10, 0, 2}));
}

TEST_F(TankCalculatorTest, CylinderRimIsInsideAndBeyondPointsBackAtTheAxis) {
    TankCalculator_Cylinder* c = Cylinder({2, 0, 0}, 5, 2);
    EXPECT_FLOAT_EQ(c->WaterHeight(), 1.8f);
    // The axis is at x = 2 and the radius is 5, so x = 7 lies exactly on the rim. It counts as
    // inside, unlike a box edge, and the height of 40 is ignored.
    EXPECT_TRUE(c->IsInTank({7, 40, 0}));
    EXPECT_TRUE(c->CheckDirection({7, 0, 0}).IsInside);
    // Nine units out along z is past the rim, and the way back to the axis points along negative
    // z.
    const FishMoveData out = c->CheckDirection({2, 0, 9});
    EXPECT_FALSE(out.IsInside);
    EXPECT_FLOAT_EQ(out.AngleOffset, 130.0f);
    EXPECT_NEAR(out.Direction.z, -1.0f, 1e-6f);
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 p = c->GetSpawnPos();
        // The distance is measured from the origin although the axis stands at x = 2, since the
        // position is relative to the cylinder.
        EXPECT_LE(p.x * p.x + p.z * p.z, 25.0f + 1e-3f);
        EXPECT_FLOAT_EQ(p.y, 1.8f);
    }
}

TEST_F(TankCalculatorTest, SurfaceHeightRisesOverGroundWithinReachOnly) {
    TankCalculator_Cube* box = Box({0, 0.5f, 0}, {20, 1, 20}); // water at 0
    auto rock = [&](float top, glm::vec3 at) {
        auto* o = engine.CreateObject("Rock");
        // The collider reaches half a unit above its centre, so lowering the centre by that much
        // puts its upper face at the requested height.
        o->SetLocalPosition(at + glm::vec3(0, top - 0.5f, 0));
        auto* col = o->AddComponent<eng::BoxCollider>();
        box->TankCols.emplace_back(col);
    };
    rock(0.4f, {3, 0, 0});
    rock(3.5f, {-3, 0, 0});
    // Steps once so that the rocks are in place for the probes.
    engine.Step(1.0f / 60.0f);
    // Starts at a value no probe should return, so the first check shows that the height was
    // really written.
    float h = -1.0f;
    EXPECT_TRUE(box->IsOnWaterHeight({0, 0, 0}, h));
    EXPECT_FLOAT_EQ(h, 0.0f);
    EXPECT_FALSE(box->IsOnWaterHeight({3, 0, 0}, h));
    // The rock rises above the water at 0, so its top is returned and the point does not count as
    // being at water height.
    EXPECT_NEAR(h, 0.4f, 1e-5f);
    EXPECT_TRUE(box->IsOnWaterHeight({-3, 0, 0}, h)); // its top is above where the probe starts
    EXPECT_FLOAT_EQ(h, 0.0f);
}

TEST_F(TankCalculatorTest, PointRandomiserScattersCountPointsInsideTheArea) {
    TankCalculator_Cube* box = Box({20, 1, 0}, {4, 2, 4});
    auto* r = engine.CreateObject("Scatter")->AddComponent<PointRandomiser>();
    r->Calculator = box;
    r->Count = 12;
    r->Randomise();
    ASSERT_EQ(r->Data.size(), 12u);
    for (const glm::vec3& p : r->Data) {
        // The points are in world space: x is 20 plus or minus half the width of 4, and the bottom
        // face is at 1 - 1 = 0.
        EXPECT_GE(p.x, 18.0f);
        EXPECT_LE(p.x, 22.0f);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
    // A negative count must produce no points and also clear the twelve from the previous run.
    r->Count = -3;
    r->Randomise();
    EXPECT_TRUE(r->Data.empty());
}
