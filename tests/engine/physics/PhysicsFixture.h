// Small scene builders shared by the physics tests: an engine stepping one physics step per frame,
// colliders on named objects, and a component that writes every contact message to a log.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace eng;

inline constexpr float kStep = 1.0f / 60.0f;

// Logs "<own object>:<message>:<other collider's object>".
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    void Write(const char* what, Collider& other) {
        if (log) log->push_back(Object().Name() + ":" + what + ":" + other.Object().Name());
    }
    void OnTriggerEnter(Collider& o) override { Write("enter", o); }
    void OnTriggerStay(Collider& o) override { Write("stay", o); }
    void OnTriggerExit(Collider& o) override { Write("exit", o); }
    void OnCollisionEnter(Collider& o) override { Write("hit", o); }
    void OnCollisionStay(Collider& o) override { Write("touch", o); }
    void OnCollisionExit(Collider& o) override { Write("part", o); }
};

// Moves its object by `velocity` each physics step, as a walking figure's controller does.
struct Walker : Component {
    glm::vec3 velocity{0.0f};
    void OnPhysicsStep() override {
        Object().SetLocalPosition(Object().LocalPosition() + velocity * GetEngine().GetTime().delta);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : engine(EngineConfig{.seed = 1, .fixedStep = kStep}) {}

    PhysicsWorld& World() { return engine.State<PhysicsWorld>(); }
    void Step(int frames = 1) { engine.Run(frames, kStep); }

    GameObject* Object(const std::string& name, glm::vec3 pos, GameObject* parent = nullptr) {
        GameObject* o = engine.CreateObject(name, parent);
        o->SetLocalPosition(pos);
        return o;
    }
    Recorder* Record(GameObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    SphereCollider* Sphere(GameObject* o, float radius, bool trigger) {
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    BoxCollider* Box(GameObject* o, glm::vec3 size, bool trigger, glm::vec3 center = glm::vec3(0.0f)) {
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->center = center;
        c->isTrigger = trigger;
        return c;
    }
    // A standing figure: feet at the object's position, a capsule 1.8 tall of radius 0.4.
    Rigidbody* Figure(GameObject* o) {
        auto* c = o->AddComponent<CapsuleCollider>();
        c->center = {0.0f, 0.9f, 0.0f};
        c->radius = 0.4f;
        c->height = 1.8f;
        return o->AddComponent<Rigidbody>();
    }
    // Takes the log so far, leaving it empty.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    Engine engine;
};

using Log = std::vector<std::string>;

} // namespace physics_test
