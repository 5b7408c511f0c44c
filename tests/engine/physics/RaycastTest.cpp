/*
 * Casts rays into a scene with two solid walls, adding other shapes where a test needs them, and
 * checks which collider is hit, how far away, and with what surface point and normal. Queries go
 * through the physics world, which filters by layer, trigger flag and length, or straight to one
 * collider. Most tests cast without running a step. The exceptions move a wall to show when each
 * path notices: a collider reads its transform at once, the world after a step or a sync.
 */
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

class RaycastTest : public PhysicsTest {
protected:
    // Two walls across the x axis: "near" at x = 5 (layer 1), "far" at x = 10 (layer 2).
    void SetUp() override {
        // The box is one unit thick and centred at 5.5, so its front face lies at 5.5 - 0.5 = 5,
        // the distance the tests expect.
        nearWall = Object("near", {5.5f, 0, 0});
        nearWall->SetLayer(1);
        nearBox = Box(nearWall, {1, 4, 4}, false);
        farWall = Object("far", {10.5f, 0, 0});
        farWall->SetLayer(2);
        Box(farWall, {1, 4, 4}, false);
    }
    // Tests move these walls and alter their colliders freely, since gtest builds a new fixture,
    // engine included, for each test.
    GameObject* nearWall = nullptr;
    GameObject* farWall = nullptr;
    BoxCollider* nearBox = nullptr;
};

} // namespace

TEST_F(RaycastTest, NearestHitHonoursMaskAndTriggerFlag) {
    struct Case {
        const char* name;
        uint32_t mask;
        bool nearIsTrigger;
        bool includeTriggers;
        float maxDistance;
        const char* expected; // nullptr: no hit
        float distance;
    };
    // The front face is at 5, so a limit of 4.9 misses while exactly 5.0 hits: the limit is
    // inclusive.
    const std::vector<Case> cases = {
        {"nearer of two", kAllLayers, false, false, 100, "near", 5},
        {"mask leaves out the nearer", LayerBit(2), false, false, 100, "far", 10},
        {"mask leaves out both", LayerBit(0), false, false, 100, nullptr, 0},
        {"trigger skipped by default", kAllLayers, true, false, 100, "far", 10},
        {"trigger hit when asked", kAllLayers, true, true, 100, "near", 5},
        {"too short", kAllLayers, false, false, 4.9f, nullptr, 0},
        {"just long enough", kAllLayers, false, false, 5.0f, "near", 5},
    };
    for (const Case& c : cases) {
        // No step runs between cases, so the query must see the flag as it is now.
        nearBox->isTrigger = c.nearIsTrigger;
        const auto hit = World().Raycast({0, 0, 0}, {1, 0, 0}, c.maxDistance, c.mask, c.includeTriggers);
        if (!c.expected) {
            EXPECT_FALSE(hit) << c.name;
            continue;
        }
        // An ASSERT, because the lines below dereference the hit.
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->collider->Object().Name(), c.expected) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit->point.x, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f) << c.name;
    }
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
    const auto hits = World().RaycastAll({0, 0, 0}, {2, 0, 0}, 100); // direction need not be unit length
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->Object().Name(), "near");
    EXPECT_EQ(hits[1].collider->Object().Name(), "far");
    // Distance is in world units: counted in lengths of the direction it would be 10 / 2 = 5.
    EXPECT_NEAR(hits[1].distance, 10.0f, 1e-4f);
}

TEST_F(RaycastTest, ShapesGiveTheirSurfacePointAndNormal) {
    struct Case {
        const char* name;
        glm::vec3 origin, dir;
        float distance;
        glm::vec3 normal;
    };
    // The shapes sit 20 apart in height so that each ray meets its own shape first.
    GameObject* ball = Object("ball", {0, 20, 0});
    Sphere(ball, 1.0f, false);
    GameObject* pill = Object("pill", {0, 40, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    // Height includes the caps: the pill reaches 1.5 along z, so the cap ray from z = 10 travels
    // 8.5.
    capsule->height = 3.0f;
    capsule->direction = CapsuleCollider::Axis::Z;
    GameObject* crate = Object("crate", {0, 60, 0});
    crate->SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    Box(crate, {2, 2, 2}, false);
    // The faces meeting at the turned box's edge have normals (-s, 0, s) and (-s, 0, -s), so both
    // pass the x < -0.7 check.
    const float s = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"sphere from above", {0, 30, 0}, {0, -1, 0}, 9.0f, {0, 1, 0}},
        {"capsule side", {-5, 40, 0.5f}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        {"capsule cap", {0, 40, 10}, {0, 0, -1}, 8.5f, {0, 0, 1}},
        {"turned box edge", {-5, 60, 0}, {1, 0, 0}, 5.0f - std::sqrt(2.0f), {-s, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto hit = World().Raycast(c.origin, c.dir, 100);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
        if (std::string(c.name) != "turned box edge") // an edge: either face's normal will do
            EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f) << c.name;
        else
            EXPECT_LT(hit->normal.x, -0.7f) << c.name;
    }
}

TEST_F(RaycastTest, ARayStartingInsideAColliderDoesNotHitIt) {
    // The origin is the centre of the near wall, which spans x = 5 to 6.
    const auto hit = World().Raycast({5.5f, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->Object().Name(), "far");
}

TEST_F(RaycastTest, CastAgainstOneColliderIgnoresTheOthers) {
    Collider* farBox = farWall->GetComponent<Collider>();
    const Ray ray{{0, 0, 0}, {1, 0, 0}};
    const auto hit = farBox->Raycast(ray, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, farBox);
    EXPECT_NEAR(hit->distance, 10.0f, 1e-4f);
    EXPECT_FALSE(farBox->Raycast(ray, 9.0f));
    // It reads the transform now, not at the last step.
    farWall->SetLocalPosition({20.5f, farWall->LocalPosition().y, farWall->LocalPosition().z});
    EXPECT_NEAR(farBox->Raycast(ray, 100)->distance, 20.0f, 1e-4f);
    farBox->SetEnabled(false);
    EXPECT_FALSE(farBox->Raycast(ray, 100));
}

TEST_F(RaycastTest, WorldQueriesSeeTheLastStepUntilSynced) {
    Step();
    // At height 50 the wall spans y = 48 to 52, clear of the ray along y = 0.
    nearWall->SetLocalPosition({nearWall->LocalPosition().x, 50,
                                nearWall->LocalPosition().z}); // moved by code after the step, not yet seen
    EXPECT_EQ(World().Raycast({0, 0, 0}, {1, 0, 0}, 100)->collider->Object().Name(), "near");
    World().SyncTransforms();
    EXPECT_EQ(World().Raycast({0, 0, 0}, {1, 0, 0}, 100)->collider->Object().Name(), "far");
    nearWall->SetLocalPosition({nearWall->LocalPosition().x, 0, nearWall->LocalPosition().z});
    Step();
    EXPECT_EQ(World().Raycast({0, 0, 0}, {1, 0, 0}, 100)->collider->Object().Name(), "near");
}

TEST_F(RaycastTest, BadRaysHitNothing) {
    // Each bad ray differs in one value from a ray that would hit the near wall, so the miss comes
    // from that value alone.
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {0, 0, 0}, 100));
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {1, 0, 0}, -1));
    EXPECT_FALSE(World().Raycast({NAN, 0, 0}, {1, 0, 0}, 100));
    EXPECT_FALSE(World().Raycast({0, 0, 0}, {NAN, 0, 0}, 100));
    EXPECT_TRUE(World().Raycast({0, 0, 0}, {1, 0, 0}, INFINITY)); // no limit is a valid limit
}
