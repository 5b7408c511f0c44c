// The full-screen cover that survives scene loads; the lifecycle hub fades it over world changes.
// It keeps the cover's opacity itself (what the front end draws) and mirrors it onto `Cover_img`
// when that image is set.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

namespace game {

class ScreenCover : public eng::Component {
public:
    eng::Ref<eng::Graphic> Cover_img;
    float Alpha = 0.0f; // current opacity of the cover

    // Fades the live cover towards MaxAlpha (Activate) or to transparent, over Duration seconds of
    // scaled time. Concurrent fades are not cancelled: the last to write in a frame wins. Does
    // nothing when no cover exists.
    static void Cover(eng::Engine& engine, bool Activate, float Duration, float MaxAlpha);
    static ScreenCover* Instance(eng::Engine& engine);

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    eng::Routine Fade(bool activate, float duration, float maxAlpha);
    void Write(float alpha);
};

} // namespace game
