/*
 * Hands the component to its engine's AnimationSystem, which then advances it.
 */
#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/AnimationSystem.h"

namespace eng {

void AnimatedComponent::JoinAnimationSystem() {
    GetEngine().State<AnimationSystem>().Add(*this);
}

} // namespace eng
