/*
 * Steps rigid bodies through small scenes and checks where they come to rest: on ground and thin
 * water, against walls, on ramps, and after impulses or jumps in position. The tests set a
 * Walker's velocity between steps to push a figure, and physics then settles blocking, falling and
 * grounding. Expected positions follow from the geometry, such as a surface's top or a wall's face
 * less the body's radius. Tests that loop over cases build a new engine for each, so no case
 * inherits bodies from the one before.
 */
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

class BodyTest : public PhysicsTest {
protected:
    // Ground (tagged "Ground", top at y = 0) for x in [-10, 0]; beyond it a thin solid water
    // surface (untagged, top at y = -1) for x in [0, 20].
    void AddGroundAndWater() {
        GameObject* ground = Object("ground", {-5, -0.5f, 0});
        ground->SetTag("Ground");
        Box(ground, {10, 1, 10}, false);
        GameObject* water = Object("water", {10, -1.05f, 0});
        Box(water, {20, 0.1f, 10}, false);
    }
    void AddFloor(float thickness = 1.0f) {
        // Lowering the centre by half the thickness keeps the top at y = 0 for any thickness.
        GameObject* floor = Object("floor", {0, -thickness * 0.5f, 0});
        floor->SetTag("Ground");
        Box(floor, {200, thickness, 200}, false);
    }
    // The ground probe a walking figure runs: down from one unit above its feet, 1.5 long.
    std::optional<RaycastHit> Probe(GameObject* figure) {
        // Starting one unit up and reaching 1.5 down, the ray ends half a unit below the feet. It
        // is empty when nothing lies within that reach.
        return World().Raycast(figure->Position() + glm::vec3(0, 1, 0), {0, -1, 0}, 1.5f);
    }
};

} // namespace

TEST_F(BodyTest, WalksOffAnEdgeFallsAndStandsOnTheWaterSurface) {
    AddGroundAndWater();
    GameObject* figure = Object("figure", {-3, 0, 0});
    Rigidbody* body = Figure(figure);
    auto* walker = figure->AddComponent<Walker>();

    Step(30);
    EXPECT_NEAR(figure->Position().y, 0.0f, 1e-3f) << "stands on the ground";
    EXPECT_TRUE(body->IsGrounded());
    ASSERT_TRUE(Probe(figure));
    EXPECT_EQ(Probe(figure)->collider->Tag(), "Ground");

    // At 3 units a second, 120 steps of about 1/60 s cover some 6 units, from x = -3 past the edge
    // at 0 to about 3.
    walker->velocity = {3, 0, 0};
    bool fell = false;
    float lowest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Step();
        // Latched, because the fall lasts only part of the walk. Being both ungrounded and below
        // -0.2 rules out a mere flicker of the grounded state at the edge.
        fell = fell || (!body->IsGrounded() && figure->Position().y < -0.2f);
        // Tracked every step, so a brief dip into the water fails the test even if the figure is
        // pushed back up afterwards.
        lowest = std::min(lowest, figure->Position().y);
    }
    walker->velocity = {};
    Step(30);
    EXPECT_TRUE(fell) << "left the edge through the air";
    EXPECT_GT(lowest, -1.0f - 1e-3f) << "never sank into the water surface";
    EXPECT_GT(figure->Position().x, 2.0f);
    EXPECT_NEAR(figure->Position().y, -1.0f, 1e-3f);
    EXPECT_TRUE(body->IsGrounded());
    // Landing has to cancel the fall speed as well as stop the movement, or gravity would keep
    // adding to it while the figure stands.
    EXPECT_NEAR(body->velocity.y, 0.0f, 1e-4f);
    const auto hit = Probe(figure);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->Object().Name(), "water");
    EXPECT_EQ(hit->collider->Tag(), "Untagged");
}

TEST_F(BodyTest, WallBlocksAndTheFigureSlidesAlongIt) {
    AddFloor();
    GameObject* wall = Object("wall", {3.5f, 1, 0});
    Box(wall, {1, 2, 40}, false);
    Record(wall);
    GameObject* figure = Object("figure", {0, 0, 0});
    Figure(figure);
    Record(figure);
    auto* walker = figure->AddComponent<Walker>();
    Step(5);
    // Drops what was logged while the figure settled, so the counts below cover only the walk into
    // the wall.
    Take();

    walker->velocity = {5, 0, 0};
    Step(60);
    // The wall's near face is at 3.5 - 0.5 = 3, and the figure's radius of 0.4 holds its centre at
    // 2.6.
    EXPECT_NEAR(figure->Position().x, 3.0f - 0.4f, 1e-3f);
    EXPECT_NEAR(figure->Position().z, 0.0f, 1e-4f);
    Log events = Take();
    auto count = [&](const std::string& e) { return std::count(events.begin(), events.end(), e); };
    EXPECT_EQ(count("figure:hit:wall"), 1);
    EXPECT_EQ(count("wall:hit:figure"), 1);
    EXPECT_GE(count("figure:touch:wall"), 25); // every step from reaching it (step 31 of 60)

    // Heading into the wall at an angle keeps the part along it.
    const float d = std::sqrt(0.5f);
    // A unit direction times 4 gives 4 * 0.707 = 2.83 along z, so one second of sliding should
    // cover 2.83 units, with only the part into the wall lost.
    walker->velocity = glm::vec3(d, 0, d) * 4.0f;
    Step(60);
    EXPECT_NEAR(figure->Position().x, 2.6f, 1e-3f);
    EXPECT_NEAR(figure->Position().z, 4.0f * d, 0.02f);

    walker->velocity = {-5, 0, 0};
    Step(10);
    // This log covers the slide as well as the retreat, so a single parting on each side also
    // shows that sliding never broke the contact.
    events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "figure:part:wall"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "wall:part:figure"), 1);
}

TEST_F(BodyTest, AWallMovedByCodeBlocksWhereItIsNow) {
    AddFloor();
    GameObject* door = Object("door", {3.5f, 1, 0});
    Box(door, {1, 2, 10}, false);
    GameObject* figure = Object("figure", {0, 0, 0});
    Figure(figure);
    auto* walker = figure->AddComponent<Walker>();
    walker->velocity = {5, 0, 0};
    Step(60);
    EXPECT_NEAR(figure->Position().x, 2.6f, 1e-3f);
    // Only the transform changes, with no call to the physics, so the step has to pick up the new
    // place itself. At y = 10 the door spans 9 to 11, well above the figure.
    door->SetLocalPosition({door->LocalPosition().x, 10, door->LocalPosition().z}); // the door opens upwards
    Step(30);
    EXPECT_GT(figure->Position().x, 4.5f);
    walker->velocity = {-5, 0, 0};
    // The far face is now at x = 1, so the returning figure stops at 1.4. Without the door it
    // would walk about 5 units back, to near zero.
    door->SetLocalPosition({0.5f, 1, 0}); // and closes behind the figure, further back
    Step(60);
    EXPECT_NEAR(figure->Position().x, 1.0f + 0.4f, 1e-3f);
}

TEST_F(BodyTest, NoTunnellingAtHighSpeed) {
    struct Case {
        const char* name;
        glm::vec3 start;
        glm::vec3 velocity;
        glm::vec3 codeVelocity; // moved by code each step
        bool gravity;
    };
    // A floor and a wall, both only 2 cm thick.
    const std::vector<Case> cases = {
        {"falling fast onto a thin floor", {0, 50, 0}, {0, -400, 0}, {}, true},
        {"shot at a thin wall", {0, 1, 0}, {600, 0, 0}, {}, false},
        {"moved by code at a thin wall", {0, 1, 0}, {}, {110, 0, 0}, false}, // 1.8 units a step
    };
    for (const Case& c : cases) {
        Engine local(EngineConfig{.seed = 1, .fixedStep = kStep});
        GameObject* floor = local.CreateObject("floor");
        floor->SetLocalPosition({0, -0.01f, 0});
        auto* fb = floor->AddComponent<BoxCollider>();
        fb->size = {200, 0.02f, 200};
        GameObject* wall = local.CreateObject("wall");
        wall->SetLocalPosition({5, 5, 0});
        auto* wb = wall->AddComponent<BoxCollider>();
        wb->size = {0.02f, 10, 200};
        GameObject* ball = local.CreateObject("ball");
        ball->SetLocalPosition(c.start);
        auto* s = ball->AddComponent<SphereCollider>();
        s->radius = 0.3f;
        auto* body = ball->AddComponent<Rigidbody>();
        body->velocity = c.velocity;
        body->useGravity = c.gravity;
        ball->AddComponent<Walker>()->velocity = c.codeVelocity;
        local.Run(60, kStep);
        // Both limits are checked in every case, though each case threatens only one. The centre
        // may come no closer than the 0.3 radius to the floor's top at 0 or to the wall's face at
        // 4.99, give or take a millimetre.
        EXPECT_GT(ball->Position().y, 0.3f - 1e-3f) << c.name;
        EXPECT_LT(ball->Position().x, 5.0f - 0.01f - 0.3f + 1e-3f) << c.name;
    }
}

TEST_F(BodyTest, RespawnFarAwayPlacesTheBodyInsteadOfSweeping) {
    AddFloor();
    GameObject* figure = Object("figure", {0, -25, 0}); // fell through the world
    Rigidbody* body = Figure(figure);
    // One step at the old place gives the body a position to jump from; without it the move below
    // would merely be its starting position.
    Step();
    // Put back high above the same spot: a jump that long is not swept into the floor's underside.
    body->velocity = {};
    // A sweep from y = -25 up to 8 would stop at the floor's underside at y = -1 and leave the
    // figure trapped below.
    figure->SetLocalPosition({figure->LocalPosition().x, 8, figure->LocalPosition().z});
    Step(180);
    EXPECT_NEAR(figure->Position().y, 0.0f, 1e-3f);
    EXPECT_TRUE(body->IsGrounded());

    // The floor reaches 100 units each way, so x = 30 is still above it, and a fall from 5 takes
    // about one second of the two allowed.
    body->Teleport({30, 5, 0});
    Step(120);
    EXPECT_NEAR(figure->Position().x, 30.0f, 1e-5f);
    EXPECT_NEAR(figure->Position().y, 0.0f, 1e-3f);
}

TEST_F(BodyTest, DiveImpulseThrowsTheFigureUpAndGravityBringsItBack) {
    AddFloor();
    GameObject* figure = Object("figure", {0, 0, 0});
    Rigidbody* body = Figure(figure);
    Step(5);
    body->AddVelocityChange({0, 5, 0});
    float top = 0.0f;
    // A launch at 5 units a second is in the air for 2 * 5 / 9.81, about 1.02 s or 61 steps, so
    // the loop sees both the peak and the landing.
    for (int i = 0; i < 120; ++i) {
        Step();
        top = std::max(top, figure->Position().y);
    }
    EXPECT_NEAR(top, 25.0f / (2 * 9.81f), 0.1f); // v² / 2g
    EXPECT_NEAR(figure->Position().y, 0.0f, 1e-3f);
}

TEST_F(BodyTest, KinematicAndGravityFreeBodiesStayWhereCodePutsThem) {
    GameObject* fish = Object("fish", {0, 3, 0});
    Sphere(fish, 0.5f, true);
    auto* kinematic = fish->AddComponent<Rigidbody>();
    kinematic->isKinematic = true;
    // Must be ignored on a kinematic body; if it were applied, 30 steps would carry the fish about
    // 5 units along x.
    kinematic->velocity = {10, 0, 0};
    GameObject* floating = Object("floating", {5, 3, 0});
    Sphere(floating, 0.5f, false);
    floating->AddComponent<Rigidbody>()->useGravity = false;
    Step(30);
    // Compared exactly, since a body that physics leaves alone should not pick up even rounding
    // error.
    EXPECT_EQ(fish->Position(), glm::vec3(0, 3, 0));
    EXPECT_EQ(floating->Position(), glm::vec3(5, 3, 0));
    fish->SetLocalPosition({1, 2, 3});
    Step();
    EXPECT_EQ(fish->Position(), glm::vec3(1, 2, 3));
}

TEST_F(BodyTest, WalksUpAGentleSlopeButNotASteepOne) {
    AddFloor();
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case c : {Case{30.0f, true}, Case{70.0f, false}}) {
        Engine local(EngineConfig{.seed = 1, .fixedStep = kStep});
        GameObject* floor = local.CreateObject("floor");
        floor->SetLocalPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
        // A ramp rising along +x from x = 2.
        GameObject* ramp = local.CreateObject("ramp");
        const float a = glm::radians(c.degrees);
        ramp->SetLocalRotation(glm::angleAxis(a, glm::vec3(0, 0, 1)));
        // From the foot at (2, 0), this goes half the ramp's length up the slope and half its
        // thickness down into it, so the top face starts exactly at the foot. At 30 degrees the
        // centre is (10.91, 4.57).
        ramp->SetLocalPosition(glm::vec3(2, 0, 0) + glm::vec3(std::cos(a), std::sin(a), 0) * 10.0f +
                               glm::vec3(std::sin(a), -std::cos(a), 0) * 0.5f);
        ramp->AddComponent<BoxCollider>()->size = {20, 1, 10};
        GameObject* figure = local.CreateObject("figure");
        auto* cap = figure->AddComponent<CapsuleCollider>();
        cap->center = {0, 0.9f, 0};
        cap->radius = 0.4f;
        cap->height = 1.8f;
        figure->AddComponent<Rigidbody>();
        figure->AddComponent<Walker>()->velocity = {3, 0, 0};
        // Two seconds at 3 units a second cover 6 units, of which 2 lead to the foot of the ramp.
        // What remains is enough to rise past 1.5 at 30 degrees.
        local.Run(120, kStep);
        if (c.climbs)
            EXPECT_GT(figure->Position().y, 1.5f) << c.degrees;
        else
            EXPECT_LT(figure->Position().y, 0.5f) << c.degrees;
    }
}
