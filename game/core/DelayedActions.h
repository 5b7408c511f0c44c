// Components that run scene-wired actions later: once after a delay, as a timed sequence, or
// repeatedly at random intervals.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace game {

// Run() waits `delay` seconds, then invokes `action`. Earlier runs are not cancelled.
class DelayedActionRunner : public eng::Component {
public:
    static void Bind(eng::TypeBinder<DelayedActionRunner>& b);
    eng::WiredCallList action;
    float delay = 0.0f;

    void Run();
    void Fields(eng::FieldVisitor& v) override;

private:
    eng::Routine RunAfterDelay();
};

struct DelayedAction {
    eng::WiredCallList action;
    float delay = 0.0f;
    void Fields(eng::FieldVisitor& v);
};

// Run() restarts the sequence: each entry waits its delay (if any), then invokes its action;
// entries without a delay run in the same frame as the one before.
class DelayedActionSequence : public eng::Component {
public:
    static void Bind(eng::TypeBinder<DelayedActionSequence>& b);
    std::vector<DelayedAction> actions;

    void Run();
    void Fields(eng::FieldVisitor& v) override;

private:
    eng::Routine RunSequence(uint64_t run);
    eng::RoutineHandle running_ = 0;
    uint64_t runs_ = 0;
};

// Invokes `action` every `duration` seconds, drawing a new duration from `durationRange` after
// each firing; `offset` delays the first firing.
class ActionRepeater : public eng::Component {
public:
    static void Bind(eng::TypeBinder<ActionRepeater>& b);
    glm::vec2 durationRange{1.0f, 1.0f};
    bool useUncaledTime = false;
    float offset = 0.0f;
    eng::WiredCallList action;

    void RunAction();
    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;

private:
    float timer_ = 0.0f;
    float duration_ = 0.0f;
};

} // namespace game
