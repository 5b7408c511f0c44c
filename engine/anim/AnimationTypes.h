// Makes the animation types known to content: the components "Animator" and "ClipPlayer" and the
// data assets "AnimatorController" and "AnimationClipData".
#pragma once

namespace eng {

class Engine;

void RegisterAnimationTypes(Engine& engine);

} // namespace eng
