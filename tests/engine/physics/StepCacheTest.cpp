// A step recomputes a collider's shape and attachment only when something they are made of
// changed. Each case changes one such thing between steps, on a collider two levels down (as a
// world's colliders are) that had settled for a while: the next step must see it.
#include <functional>
#include <utility>

#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

struct Nested {
    Engine engine{EngineConfig{.seed = 1, .fixedStep = kStep}};
    Log log;
    GameObject* world = nullptr;
    GameObject* area = nullptr;
    GameObject* rock = nullptr;
    BoxCollider* box = nullptr;

    GameObject* Object(const char* name, glm::vec3 pos, GameObject* parent = nullptr) {
        GameObject* o = engine.CreateObject(name, parent);
        o->SetLocalPosition(pos);
        return o;
    }
    void Record(GameObject* o) { o->AddComponent<Recorder>()->log = &log; }
    void Step() { engine.Step(kStep); }
    Log Take() { return std::exchange(log, {}); }

    // A solid rock at world (10, 0.5, 0) under world / area, and a trigger probe inside it, which
    // a solid without a body does not meet.
    Nested() {
        world = Object("world", {4, 0, 0});
        area = Object("area", {6, 0, 0}, world);
        rock = Object("rock", {0, 0.5f, 0}, area);
        box = rock->AddComponent<BoxCollider>();
        Record(rock);
        auto* probe = Object("probe", {10, 0.5f, 0})->AddComponent<SphereCollider>();
        probe->radius = 0.3f;
        probe->isTrigger = true;
        for (int i = 0; i < 5; ++i)
            Step();
    }
    // Where a ray straight down at (x, z) finds the rock's top, or -1.
    float TopAt(float x, float z = 0.0f) {
        auto hit = engine.State<PhysicsWorld>().Raycast({x, 10, z}, {0, -1, 0}, 20.0f);
        return hit && hit->collider == box ? hit->point.y : -1.0f;
    }
};

} // namespace

TEST(StepCache, ChangesBetweenStepsAreSeenAtTheNextStep) {
    const struct {
        const char* name;
        std::function<void(Nested&)> change;
        std::function<void(Nested&)> check;
    } cases[] = {
        {"the collider's object moves",
         [](Nested& t) {
             t.rock->SetLocalPosition({0, 1.5f, 0});
         },
         [](Nested& t) { EXPECT_NEAR(t.TopAt(10), 2.0f, 1e-5f); }},
        {"a parent two levels up moves",
         [](Nested& t) {
             t.world->SetLocalPosition({4, 0, 3});
         },
         [](Nested& t) {
             EXPECT_EQ(t.TopAt(10), -1.0f);
             EXPECT_NEAR(t.TopAt(10, 3), 1.0f, 1e-5f);
         }},
        {"the parent turns",
         [](Nested& t) { t.area->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))); },
         [](Nested& t) {
             // The rock now sits beside the area's origin, half a unit along -x.
             EXPECT_EQ(t.TopAt(10.2f), -1.0f);
             EXPECT_NEAR(t.TopAt(9.5f), 0.5f, 1e-5f);
         }},
        {"the parent scales",
         [](Nested& t) {
             t.area->SetLocalScale({1, 2, 1});
         },
         [](Nested& t) { EXPECT_NEAR(t.TopAt(10), 2.0f, 1e-5f); }},
        {"the box's size is changed by code",
         [](Nested& t) {
             t.box->size = {1, 3, 1};
         },
         [](Nested& t) { EXPECT_NEAR(t.TopAt(10), 2.0f, 1e-5f); }},
        {"the collider is put under another parent",
         [](Nested& t) {
             t.rock->SetParent(t.Object("elsewhere", {0, 0, 20}), false);
         },
         [](Nested& t) { EXPECT_NEAR(t.TopAt(0, 20), 1.0f, 1e-5f); }},
        {"it becomes a trigger", [](Nested& t) { t.box->isTrigger = true; },
         [](Nested& t) {
             EXPECT_EQ(t.TopAt(10), -1.0f);                  // rays skip triggers
             EXPECT_EQ(t.Take(), (Log{"rock:enter:probe"})); // two triggers meet
         }},
        {"a body is added two levels up, and it turns kinematic",
         [](Nested& t) {
             auto* body = t.world->AddComponent<Rigidbody>();
             body->isKinematic = true;
             t.Record(t.world);
         },
         [](Nested& t) {
             // Carried by a body, the solid rock now meets the probe's trigger, and the body's
             // object hears it too.
             EXPECT_EQ(t.Take(), (Log{"rock:enter:probe", "world:enter:probe"}));
         }},
        {"the layers stop meeting",
         [](Nested& t) {
             t.box->isTrigger = true;
             t.Step();
             t.Take();
             t.engine.State<PhysicsWorld>().IgnoreLayerCollision(0, 3);
             t.rock->SetLayer(3);
         },
         [](Nested& t) { EXPECT_EQ(t.Take(), (Log{"rock:exit:probe"})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Nested t;
        ASSERT_TRUE(t.Take().empty());
        ASSERT_NEAR(t.TopAt(10), 1.0f, 1e-5f);
        c.change(t);
        t.Step();
        c.check(t);
    }
}
