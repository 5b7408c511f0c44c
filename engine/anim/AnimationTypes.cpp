/*
 * Registers the animator, the clip player and their two asset types with the engine's Registry,
 * through which content refers to them by name.
 */
#include "engine/anim/AnimationTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/content/Registry.h"

namespace eng {

void RegisterAnimationTypes(Engine& engine) {
    auto& registry = engine.State<Registry>();
    registry.Register<Animator>();
    registry.Register<ClipPlayer>();
    registry.Register<AnimatorController>();
    registry.Register<AnimationClipData>();
}

} // namespace eng
