// A small world for the trigger, forwarding and tap helpers: an engine stepping one physics step
// per frame with its physics world in place, a call target that logs what reaches it, and builders
// for zones and figures.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/Registration.h"
#include "game/core/ContactCalls.h"

namespace scenetest {

inline constexpr float kFrame = 1.0f / 60.0f;

inline eng::CallArg Text(std::string s) {
    return eng::CallArg{std::move(s)};
}
inline eng::CallArg Int(int32_t i) {
    return eng::CallArg{i};
}

// Logs "<op>:<argument>" for plain calls and "<op>:<other's object>@<self's object>" for contacts.
struct CallTarget : eng::Component {
    std::vector<std::string> log;
    std::vector<glm::vec3> selfPositions; // of contact calls
};

class SceneHelperTest : public ::testing::Test {
protected:
    SceneHelperTest() : engine(eng::EngineConfig{.seed = 1, .fixedStep = kFrame}) {
        engine.State<eng::PhysicsWorld>();
        game::RegisterCore(engine.State<eng::Registry>());
        engine.State<eng::Registry>().RegisterOp<CallTarget>(
            "Log", [](CallTarget& t, const eng::CallArg& a) { t.log.push_back("Log:" + a.AsString()); });
        engine.State<eng::Registry>().RegisterContactOp<CallTarget>(
            "Touched", [](CallTarget& t, const eng::ContactArg& c) {
                t.log.push_back("Touched:" + c.other.Object().Name() + "@" + c.self.Name());
                t.selfPositions.push_back(c.self.Position());
            });
        target = engine.CreateObject("Target")->AddComponent<CallTarget>();
    }

    eng::WiredCall Call(std::string op, eng::CallArg arg = {}, bool pass = false) {
        return eng::WiredCall{target, std::move(op), std::move(arg), pass};
    }
    std::vector<std::string> TakeLog() { return std::exchange(target->log, {}); }

    eng::GameObject* Object(const std::string& name, glm::vec3 pos, eng::GameObject* parent = nullptr) {
        eng::GameObject* o = engine.CreateObject(name, parent);
        o->SetLocalPosition(pos);
        return o;
    }
    eng::SphereCollider* Zone(eng::GameObject* o, float radius) {
        auto* c = o->AddComponent<eng::SphereCollider>();
        c->radius = radius;
        c->isTrigger = true;
        return c;
    }
    // A figure moved by code: a kinematic body with a small solid sphere.
    eng::GameObject* Figure(const std::string& name, glm::vec3 pos) {
        eng::GameObject* o = Object(name, pos);
        o->AddComponent<eng::SphereCollider>()->radius = 0.25f;
        auto* body = o->AddComponent<eng::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        return o;
    }
    void Step(int frames = 1) { engine.Run(frames, kFrame); }

    eng::Engine engine;
    CallTarget* target = nullptr;
};

} // namespace scenetest
