#include "engine/anim/AnimationTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/content/Registry.h"

namespace eng {

void RegisterAnimationTypes(Engine& engine) {
    auto& components = engine.State<ComponentRegistry>();
    components.Register<Animator>("Animator");
    components.Register<ClipPlayer>("ClipPlayer");
    auto& assets = engine.State<AssetRegistry>();
    assets.RegisterType<AnimatorController>("AnimatorController");
    assets.RegisterType<AnimationClipData>("AnimationClipData");
}

} // namespace eng
