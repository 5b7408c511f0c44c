#include "game/core/EventCall.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

namespace {
constexpr double kTimeEpsilon = 1e-6; // as the engine's timed calls, so summed frame times land
} // namespace

void EventCall::Fields(eng::FieldVisitor& v) {
    v.Value("Duration", Duration);
    v.Value("TriggerName", TriggerName);
}

double EventCall::Now(const eng::Animator& animator) {
    const eng::Time& time = animator.GetEngine().GetTime();
    return animator.UsesUnscaledTime() ? time.unscaledTime : time.time;
}

void EventCall::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&, int) {
    noted_ = Now(animator);
}

void EventCall::OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo&, int) {
    const double now = Now(animator);
    if (!(now - noted_ + kTimeEpsilon >= Duration)) return;
    // Keep the cadence exact; after a long pause fire once and count from now.
    if (Duration > 0.0f) {
        noted_ += Duration;
        if (now - noted_ + kTimeEpsilon >= Duration) noted_ = now;
    } else {
        noted_ = now;
    }
    // The relay may hide or destroy the figure; the trigger then only sets a parameter.
    CallWatched(animator.Object());
    if (!TriggerName.empty()) animator.SetTrigger(TriggerName);
}

bool CallWatched(eng::GameObject& object) {
    eng::Engine& engine = object.GetEngine();
    const auto& registry = engine.State<eng::Registry>();
    for (eng::GameObject* o = &object; o; o = o->Parent()) {
        // Handles, because a call may add or remove components of the object.
        std::vector<eng::Handle> components;
        for (const auto& c : o->Components())
            components.push_back(c->GetHandle());
        for (eng::Handle h : components) {
            auto* c = static_cast<eng::Component*>(engine.Resolve(h));
            if (c && registry.Call(*c, "Watched")) return true;
        }
    }
    return false;
}

} // namespace game
