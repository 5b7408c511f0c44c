/*
 * Runs wired actions on the component's own routines or frame updates. The single delay starts an
 * independent routine per call, the sequence keeps one live run that a new call replaces, and the
 * repeater counts frame time towards a randomly drawn duration.
 */
#include "game/core/DelayedActions.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace game {

void DelayedActionRunner::Fields(eng::FieldVisitor& v) {
    action.Fields(v, "action");
    v.Value("delay", delay);
}

void DelayedActionRunner::Run() {
    StartRoutine(RunAfterDelay());
}

eng::Routine DelayedActionRunner::RunAfterDelay() {
    co_await eng::WaitSeconds{delay};
    action.Invoke();
}

void DelayedAction::Fields(eng::FieldVisitor& v) {
    action.Fields(v, "action");
    v.Value("delay", delay);
}

void DelayedActionSequence::Fields(eng::FieldVisitor& v) {
    v.List("actions", actions);
}

void DelayedActionSequence::Run() {
    if (running_) StopRoutine(running_);
    running_ = 0;
    // Numbers this run so that stale ones can tell they were replaced. If run 5 invokes an action
    // that calls Run again, runs_ becomes 6, and run 5 then neither overwrites running_ nor goes
    // on to its next entry.
    const uint64_t run = ++runs_;
    const eng::RoutineHandle started = StartRoutine(RunSequence(run));
    if (run == runs_) running_ = started; // unless an action restarted the sequence meanwhile
}

eng::Routine DelayedActionSequence::RunSequence(uint64_t run) {
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].delay > 0.0f) co_await eng::WaitSeconds{actions[i].delay};
        if (i >= actions.size()) break; // the list may shrink while waiting
        actions[i].action.Invoke();
        // An action that restarted the sequence ends this run here.
        if (run != runs_) co_return;
    }
    running_ = 0;
}

void ActionRepeater::Fields(eng::FieldVisitor& v) {
    v.Value("durationRange", durationRange);
    v.Value("useUncaledTime", useUncaledTime);
    v.Value("offset", offset);
    action.Fields(v, "action");
}

void ActionRepeater::OnStart() {
    // Starting below zero postpones only the first firing: offset 2 with a drawn duration of 3
    // fires after about 5 seconds.
    timer_ -= offset;
    duration_ = GetEngine().GetRandom().Range(durationRange.x, durationRange.y);
}

void ActionRepeater::OnUpdate() {
    const auto& time = GetEngine().GetTime();
    timer_ += useUncaledTime ? time.unscaledDelta : time.delta;
    if (timer_ >= duration_) RunAction();
}

// Also callable from wiring, which restarts the wait. Overshoot is dropped: a timer at 1.3 for a
// duration of 1 goes back to 0, not 0.3.
void ActionRepeater::RunAction() {
    action.Invoke();
    timer_ = 0.0f;
    duration_ = GetEngine().GetRandom().Range(durationRange.x, durationRange.y);
}

void DelayedActionRunner::Bind(eng::TypeBinder<DelayedActionRunner>& b) {
    b.Op("Run", &DelayedActionRunner::Run);
}

void DelayedActionSequence::Bind(eng::TypeBinder<DelayedActionSequence>& b) {
    b.Op("Run", &DelayedActionSequence::Run);
}

void ActionRepeater::Bind(eng::TypeBinder<ActionRepeater>& b) {
    b.Op("RunAction", &ActionRepeater::RunAction);
}

} // namespace game
