// Base of components the animation system advances once per frame in the Animate phase: the
// animator and the clip player. Only live, shown and enabled ones are advanced.
#pragma once
#include "engine/core/Component.h"

namespace eng {

class AnimatedComponent : public Component {
public:
    // Moves playback on by `delta` seconds (already scaled) and delivers what happened.
    virtual void Advance(float delta) = 0;

    // Unscaled components follow real time, so they keep playing while the game is paused.
    bool UsesUnscaledTime() const { return unscaledTime_; }
    void SetUseUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

protected:
    // Joins the engine's animation system; derived classes call it from OnCreate.
    void JoinAnimationSystem();
    bool unscaledTime_ = false;
};

} // namespace eng
