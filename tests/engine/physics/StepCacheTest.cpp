// A step recomputes a collider's shape and attachment only when something they are made of
// changed. Each case changes one such thing between steps, on a collider two levels down (as a
// world's colliders are) that had settled for a while: the next step must see it.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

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

// A collider that code moves every step keeps its shape from step to step and only shifts it while
// nothing but its position changed. Whatever happens between steps, the kept shape must be exactly
// the one worked out afresh from the object's transform.
TEST(StepCache, MovedCollidersKeepExactlyTheShapeTheirTransformGives) {
    Engine engine(EngineConfig{.seed = 1, .fixedStep = kStep});
    GameObject* world = engine.CreateObject("world");
    world->SetLocalPose({7, 0, -3}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    GameObject* area = engine.CreateObject("area", world);
    area->SetLocalPosition({2, 0, 5});
    area->SetLocalScale({1.5f, 1.5f, 1.5f});
    GameObject* other = engine.CreateObject("other", world);
    other->SetLocalPose({-4, 1, 0}, glm::angleAxis(glm::radians(-50.0f), glm::vec3(0, 1, 0)));

    std::vector<Collider*> colliders;
    for (GameObject* parent : {static_cast<GameObject*>(nullptr), area}) {
        for (int kind = 0; kind < 3; ++kind) {
            GameObject* o = engine.CreateObject("mover", parent);
            o->SetLocalPose({1.0f + kind, 0.3f, -2.0f},
                            glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)));
            Collider* c = nullptr;
            if (kind == 0) {
                auto* b = o->AddComponent<BoxCollider>();
                b->center = {0.1f, 0.2f, -0.3f};
                b->size = {0.8f, 0.5f, 1.2f};
                c = b;
            } else if (kind == 1) {
                auto* s = o->AddComponent<SphereCollider>();
                s->center = {0.2f, 0, 0.1f};
                s->radius = 0.4f;
                c = s;
            } else {
                auto* s = o->AddComponent<CapsuleCollider>();
                s->center = {0, 0.5f, 0};
                s->radius = 0.3f;
                s->height = 1.6f;
                c = s;
            }
            // Half are triggers, half solids carried by a kinematic body: neither is static.
            if (parent)
                o->AddComponent<Rigidbody>()->isKinematic = true;
            else
                c->isTrigger = true;
            colliders.push_back(c);
        }
    }

    const struct {
        const char* name;
        std::function<void(GameObject&, int)> change;
    } changes[] = {
        {"moves", [](GameObject&, int) {}},
        {"moves and turns",
         [](GameObject& o, int i) {
             o.SetLocalRotation(
                 glm::angleAxis(glm::radians(15.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
         }},
        {"moves and scales",
         [](GameObject& o, int i) { o.SetLocalScale(glm::vec3(1.0f + 0.1f * static_cast<float>(i))); }},
        {"moves and its shape's values change",
         [](GameObject& o, int i) {
             if (auto* b = o.GetComponent<BoxCollider>()) b->size.x += 0.1f * static_cast<float>(i);
             if (auto* s = o.GetComponent<SphereCollider>()) s->radius += 0.05f;
             if (auto* s = o.GetComponent<CapsuleCollider>()) s->height += 0.2f;
         }},
        {"moves and its parent moves",
         [&](GameObject&, int i) {
             area->SetLocalPosition({2.0f + 0.3f * static_cast<float>(i), 0, 5});
         }},
        {"moves under another parent",
         [&](GameObject& o, int) { o.SetParent(o.Parent() == other ? area : other, false); }},
        {"moves again", [](GameObject&, int) {}},
    };
    engine.Step(kStep);
    float t = 0.0f;
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        for (int repeat = 0; repeat < 3; ++repeat) {
            t += 0.37f;
            for (size_t i = 0; i < colliders.size(); ++i) {
                GameObject& o = colliders[i]->Object();
                o.SetLocalPosition(o.LocalPosition() +
                                   glm::vec3(std::cos(t + static_cast<float>(i)), 0, std::sin(t)) * 0.2f);
                if (repeat == 0) change.change(o, static_cast<int>(i));
            }
            engine.Step(kStep);
            for (Collider* c : colliders) {
                const WorldShape kept = c->Shape(), fresh = c->CurrentShape();
                EXPECT_TRUE(geom::SameShape(kept, fresh)) << c->Object().Path() << " " << c->Id();
                EXPECT_EQ(kept.bounds.min, fresh.bounds.min) << c->Id();
                EXPECT_EQ(kept.bounds.max, fresh.bounds.max) << c->Id();
            }
        }
    }
}

// A kinematic body is carried by code; when it turns dynamic, the move code made since the last
// step is swept from where that step left it. That place must be the object's world position
// even two levels down a turned world.
TEST(StepCache, AKinematicBodyTurnedDynamicSweepsFromWhereTheLastStepLeftIt) {
    Engine engine(EngineConfig{.seed = 1, .fixedStep = kStep});
    GameObject* world = engine.CreateObject("world");
    world->SetLocalPose({5, 0, 2}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    GameObject* area = engine.CreateObject("area", world);
    area->SetLocalPosition({3, 0, 0});
    // A wall across world x = 6.5 (the world turns local z into world x).
    GameObject* wall = engine.CreateObject("wall");
    wall->SetLocalPosition({6.5f, 1, 0});
    wall->AddComponent<BoxCollider>()->size = {0.2f, 4, 20};
    GameObject* fish = engine.CreateObject("fish", area);
    auto* sphere = fish->AddComponent<SphereCollider>();
    sphere->radius = 0.3f;
    auto* body = fish->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    // Local (0, 1, 0) in the area is world (5, 1, -1); code walks it to world x = 6 in small moves.
    fish->SetLocalPosition({0, 1, 0});
    for (int i = 0; i < 10; ++i) {
        engine.Step(kStep);
        fish->SetLocalPosition(fish->LocalPosition() + glm::vec3(0, 0, 0.1f));
    }
    engine.Step(kStep);
    ASSERT_NEAR(fish->Position().x, 6.0f, 1e-4f);
    // Through the wall by code, and dynamic from now on: the sweep from x = 6 stops at the wall.
    fish->SetLocalPosition(fish->LocalPosition() + glm::vec3(0, 0, 1.5f));
    body->isKinematic = false;
    engine.Step(kStep);
    EXPECT_LT(fish->Position().x, 6.4f - 0.3f + 1e-3f);
    EXPECT_GT(fish->Position().x, 6.0f);
}

namespace {

// Every registered collider's kept shape is exactly the one its transform gives now.
void ExpectKeptShapesExact(PhysicsWorld& world) {
    for (Collider* c : world.Colliders()) {
        const WorldShape kept = c->Shape(), fresh = c->CurrentShape();
        EXPECT_TRUE(geom::SameShape(kept, fresh)) << c->Object().Path() << " " << c->Id();
    }
}

// Trigger contacts a plain all-pairs test finds among registered colliders on different objects
// (every collider in these scenes is a trigger without a body, so any two that touch meet).
size_t OverlapsByPairs(PhysicsWorld& world) {
    const std::vector<Collider*> all = world.Colliders();
    size_t n = 0;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            n += &all[i]->Object() != &all[j]->Object() &&
                 geom::Overlap(all[i]->CurrentShape(), all[j]->CurrentShape());
    return n;
}

} // namespace

// A collider that leaves the world hands its place in the list of registered colliders to the last
// one. Colliders leaving and joining in the middle of that list, static and moving, must leave
// every other collider's shape, and the changes made to it, seen.
TEST(StepCache, CollidersLeavingAndJoiningKeepEveryOtherCollidersShapeExact) {
    Engine engine(EngineConfig{.seed = 1, .fixedStep = kStep});
    PhysicsWorld& world = engine.State<PhysicsWorld>();
    GameObject* root = engine.CreateObject("world");
    root->SetLocalPose({7, 0, -3}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    GameObject* area = engine.CreateObject("area", root);
    area->SetLocalPosition({2, 0, 5});
    std::vector<BoxCollider*> rocks;
    std::vector<SphereCollider*> fish;
    for (int i = 0; i < 12; ++i) {
        GameObject* rock = engine.CreateObject("rock", area);
        rock->SetLocalPosition({1.5f * static_cast<float>(i), 0.4f, 0});
        rocks.push_back(rock->AddComponent<BoxCollider>());
        GameObject* f = engine.CreateObject("fish", area);
        f->SetLocalPosition({1.5f * static_cast<float>(i), 0.3f, 1});
        fish.push_back(f->AddComponent<SphereCollider>());
        fish.back()->isTrigger = true;
        fish.back()->radius = 0.6f;
    }
    engine.Step(kStep);

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a rock in the middle is switched off", [&] { rocks[3]->SetEnabled(false); }},
        {"a fish in the middle is switched off", [&] { fish[4]->SetEnabled(false); }},
        {"a rock's size changes by code, its transform does not",
         [&] {
             rocks[7]->size = {1, 3, 1};
         }},
        {"a fish's radius changes by code", [&] { fish[9]->radius = 1.1f; }},
        {"the rock switched off comes back", [&] { rocks[3]->SetEnabled(true); }},
        {"a fish's object is destroyed", [&] { engine.Destroy(&fish[6]->Object()); }},
        {"a new fish joins",
         [&] {
             GameObject* f = engine.CreateObject("late fish", area);
             f->SetLocalPosition({3, 0.3f, 1});
             auto* s = f->AddComponent<SphereCollider>();
             s->isTrigger = true;
         }},
        {"the switched-off fish comes back where it is now",
         [&] {
             fish[4]->Object().SetLocalPosition({20, 0.3f, 1});
             fish[4]->SetEnabled(true);
         }},
        {"a rock is made a trigger", [&] { rocks[10]->isTrigger = true; }},
    };
    float t = 0.0f;
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        for (int repeat = 0; repeat < 3; ++repeat) {
            t += 0.29f;
            for (size_t i = 0; i < fish.size(); ++i)
                if (i != 6) {
                    GameObject& o = fish[i]->Object();
                    o.SetLocalPosition(o.LocalPosition() +
                                       glm::vec3(std::cos(t + static_cast<float>(i)), 0, 0) * 0.3f);
                }
            engine.Step(kStep);
            ExpectKeptShapesExact(world);
        }
    }
}

// Handlers may move, reparent, switch off or destroy colliders in the middle of delivery; the next
// steps must see each of them where it is, and every other collider unchanged.
TEST(StepCache, CollidersChangedInsideAHandlerAreSeenAtTheNextStep) {
    struct Act : Component {
        std::function<void()> act;
        void OnTriggerEnter(Collider&) override {
            if (act) std::exchange(act, {})();
        }
    };
    const struct {
        const char* name;
        std::function<void(std::vector<SphereCollider*>&, GameObject* elsewhere, Engine&)> act;
    } cases[] = {
        {"moves the fish it met away",
         [](auto& fish, GameObject*, Engine&) {
             fish[0]->Object().SetLocalPosition({40, 0, 0});
         }},
        {"puts a fish under another parent",
         [](auto& fish, GameObject* elsewhere, Engine&) { fish[2]->Object().SetParent(elsewhere, false); }},
        {"switches a fish in the middle off",
         [](auto& fish, GameObject*, Engine&) { fish[3]->SetEnabled(false); }},
        {"destroys a fish in the middle",
         [](auto& fish, GameObject*, Engine& e) { e.Destroy(&fish[4]->Object()); }},
        {"grows a fish", [](auto& fish, GameObject*, Engine&) { fish[5]->radius = 2.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine(EngineConfig{.seed = 1, .fixedStep = kStep});
        PhysicsWorld& world = engine.State<PhysicsWorld>();
        GameObject* root = engine.CreateObject("world");
        root->SetLocalPose({3, 0, 1}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
        GameObject* area = engine.CreateObject("area", root);
        GameObject* elsewhere = engine.CreateObject("elsewhere", root);
        elsewhere->SetLocalPosition({0, 0, 12});
        GameObject* pad = engine.CreateObject("pad", area);
        auto* box = pad->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 2, 2};
        std::vector<SphereCollider*> fish;
        for (int i = 0; i < 8; ++i) {
            GameObject* f = engine.CreateObject("fish", area);
            f->SetLocalPosition({4.0f + static_cast<float>(i), 0, 0});
            fish.push_back(f->AddComponent<SphereCollider>());
            fish.back()->isTrigger = true;
            fish.back()->radius = 0.4f;
        }
        engine.Step(kStep);
        pad->AddComponent<Act>()->act = [&] { c.act(fish, elsewhere, engine); };
        fish[0]->Object().SetLocalPosition({0.5f, 0, 0}); // into the pad
        engine.Run(1, kStep);                             // the handler runs after this step's sync
        for (int s = 0; s < 3; ++s) {
            for (size_t i = 1; i < fish.size(); ++i)
                if (i != 4 && fish[i]->IsActiveAndEnabled())
                    fish[i]->Object().SetLocalPosition(fish[i]->Object().LocalPosition() -
                                                       glm::vec3(0.25f, 0, 0));
            engine.Run(1, kStep);
            ExpectKeptShapesExact(world);
            ASSERT_EQ(world.TriggerContactCount(), OverlapsByPairs(world)) << "step " << s;
        }
    }
}
