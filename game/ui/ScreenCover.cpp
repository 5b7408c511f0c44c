#include "game/ui/ScreenCover.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/ui/UiBindings.h"

namespace game {

namespace {
struct ScreenCoverState {
    eng::Ref<ScreenCover> instance;
};
} // namespace

ScreenCover* ScreenCover::Instance(eng::Engine& engine) {
    auto* state = engine.FindState<ScreenCoverState>();
    return state ? state->instance.Get() : nullptr;
}

void ScreenCover::Cover(eng::Engine& engine, bool Activate, float Duration, float MaxAlpha) {
    if (ScreenCover* cover = Instance(engine); cover && cover->IsActiveAndEnabled())
        cover->StartRoutine(cover->Fade(Activate, Duration, MaxAlpha));
}

void ScreenCover::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Cover_img", Cover_img);
}

void ScreenCover::OnCreate() {
    GetEngine().State<ScreenCoverState>().instance = this;
    // Scene-independent: the cover (with its canvas) must outlive the scene it fades away.
    eng::GameObject* root = &Object();
    while (root->Parent())
        root = root->Parent();
    GetEngine().MarkPersistent(root);
}

void ScreenCover::OnDestroy() {
    // A cover that took over meanwhile stays; a reference to this one already reads as empty.
    auto& state = GetEngine().State<ScreenCoverState>();
    if (!state.instance) state.instance.Reset();
}

eng::Routine ScreenCover::Fade(bool activate, float duration, float maxAlpha) {
    return ui::Fade(GetEngine(), activate, duration, maxAlpha, false, [this](float a) { Write(a); });
}

void ScreenCover::Write(float alpha) {
    Alpha = alpha;
    ui::SetAlpha(Cover_img, alpha);
}

} // namespace game
