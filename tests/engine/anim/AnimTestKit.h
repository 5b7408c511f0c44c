// Small fixtures for animation tests: a controller builder, a component that records the
// animation events it is called with, and a fixture that counts frames.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"

namespace animtest {

using namespace eng;

// Leaves the argument fields at their defaults; a test that needs an argument sets argType and the
// matching value itself.
inline AnimationEventData Ev(float time, std::string name) {
    AnimationEventData e;
    e.time = time;
    e.name = std::move(name);
    return e;
}

inline AnimStateData State(std::string name, float length, bool loop = false,
                           std::vector<AnimationEventData> events = {}) {
    AnimStateData s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    s.events = std::move(events);
    return s;
}

inline AnimTransitionData Transition(std::string from, std::string to,
                                     std::vector<AnimConditionData> conditions = {}) {
    AnimTransitionData t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}

// Conditions may be given alongside the exit time; with none, the exit time is the only
// requirement set here.
inline AnimTransitionData ExitTransition(std::string from, std::string to, float exitTime,
                                         std::vector<AnimConditionData> conditions = {}) {
    AnimTransitionData t = Transition(std::move(from), std::move(to), std::move(conditions));
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

inline AnimParameterData Param(std::string name, AnimParamType type, float def = 0.0f) {
    return {std::move(name), type, def};
}

inline AnimConditionData When(std::string parameter, AnimConditionMode mode, float threshold = 0.0f) {
    return {std::move(parameter), mode, threshold};
}

// Puts everything into a single layer, index 0, which tests may still extend through layers[0].
// The result is shared, so several animators can be given the same controller.
inline std::shared_ptr<AnimatorController> Controller(std::vector<AnimStateData> states,
                                                      std::vector<AnimTransitionData> transitions = {},
                                                      std::vector<AnimParameterData> parameters = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = std::move(parameters);
    AnimLayerData layer;
    layer.states = std::move(states);
    layer.transitions = std::move(transitions);
    c->layers.push_back(std::move(layer));
    return c;
}

// Records every animation event operation it is called with, and the frame of the call.
struct Recorder : Component {
    // The argument is kept as text whatever its type: an integer 3 becomes "3" and a float 0.5
    // becomes what std::to_string makes of it.
    struct Call {
        std::string op;
        std::string arg;
        uint64_t frame;
    };
    std::vector<Call> calls;
    std::vector<std::string> Ops() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            out.push_back(c.op);
        return out;
    }
    std::vector<uint64_t> FramesOf(const std::string& op) const {
        std::vector<uint64_t> out;
        for (const auto& c : calls)
            if (c.op == op) out.push_back(c.frame);
        return out;
    }
};

// Frames are counted from 1: the first Step is frame 1.
class AnimFixture : public ::testing::Test {
protected:
    // Only these five names reach a Recorder. An event with another name leaves no trace in it
    // unless a test registers that operation too.
    AnimFixture() {
        auto& registry = engine.State<Registry>();
        for (const char* op : {"Hit", "Watched", "Finish", "Begin", "Tick"})
            registry.RegisterOp<Recorder>(op, [op](Recorder& r, const CallArg& a) {
                r.calls.push_back({op, a.AsString(), r.GetEngine().GetTime().frame});
            });
    }

    // Each call makes a new object and points recorder at that object's Recorder, so a test with
    // several animators must save the earlier pointer before calling again.
    Animator* MakeAnimator(std::shared_ptr<AnimatorController> controller, GameObject** object = nullptr) {
        GameObject* o = engine.CreateObject("figure");
        recorder = o->AddComponent<Recorder>();
        auto* a = o->AddComponent<Animator>();
        a->SetController(std::move(controller));
        if (object) *object = o;
        return a;
    }

    // Steps until `done` holds; returns the frame it held on (0 when it never did in `limit`).
    template <class F> uint64_t StepUntil(float dt, F done, int limit = 2000) {
        // The step comes before the check, so a condition that already holds still costs one
        // frame. As frames start at 1, the 0 returned on failure can't be mistaken for a frame.
        for (int i = 0; i < limit; ++i) {
            engine.Step(dt);
            if (done()) return engine.GetTime().frame;
        }
        return 0;
    }

    Engine engine;
    Recorder* recorder = nullptr;
};

} // namespace animtest
