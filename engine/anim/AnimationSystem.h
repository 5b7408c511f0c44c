// The engine-wide driver of animators and clip players: one Animate-phase hook that advances
// every registered component in the order they were created. engine.State<AnimationSystem>().
#pragma once
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace eng {

class AnimatedComponent;

class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    void Add(AnimatedComponent& component);
    size_t Count() const { return items_.size(); }

private:
    void Advance(float delta);
    Engine& engine_;
    std::vector<Handle> items_;
};

// Calls the event's operation with its argument on every live component of `object` that has it
// (through the engine's Registry), then the C++ listeners. An event, once started, reaches
// them all; the result is false when `source` was destroyed or hidden meanwhile, so the caller
// holds back what is still queued.
bool DeliverAnimationEvent(Component& source, const AnimationEvent& event,
                           const Event<const AnimationEvent&>& listeners);

} // namespace eng
