#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimatedComponent.h"
#include "engine/content/Registry.h"
#include "engine/core/HookOrder.h"

namespace eng {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    engine.AddPhaseHook(Phase::Animate, "animation", hook_order::kAnimation,
                        [this](float delta) { Advance(delta); });
}

void AnimationSystem::Add(AnimatedComponent& component) {
    items_.push_back(component.GetHandle()); // once per component, from its creation
}

void AnimationSystem::Advance(float delta) {
    const Time& time = engine_.GetTime();
    const float unscaled = std::min(time.unscaledDelta, time.maxDelta);
    bool gone = false;
    // Components created while this runs are appended and advance from the next frame on.
    for (size_t i = 0, n = items_.size(); i < n; ++i) {
        // Every item is this engine's, so the inline lookup of the running engine finds the same.
        auto* c = static_cast<AnimatedComponent*>(ResolveHandle(items_[i]));
        if (!c) {
            gone = true;
            continue;
        }
        if (c->IsActiveAndEnabled()) c->Advance(c->UsesUnscaledTime() ? unscaled : delta);
    }
    if (gone)
        items_.erase(
            std::remove_if(items_.begin(), items_.end(), [&](Handle h) { return !engine_.Resolve(h); }),
            items_.end());
}

bool DeliverAnimationEvent(Component& source, const AnimationEvent& event,
                           const Event<const AnimationEvent&>& listeners) {
    Engine& engine = source.GetEngine();
    const auto& registry = engine.State<Registry>();
    std::vector<Handle> targets;
    for (const auto& c : source.Object().Components())
        targets.push_back(c->GetHandle());
    for (Handle h : targets)
        if (auto* c = static_cast<Component*>(engine.Resolve(h))) registry.Call(*c, event.name, event.arg);
    listeners.Invoke(event);
    return source.IsActiveAndEnabled();
}

} // namespace eng
