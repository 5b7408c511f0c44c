/*
 * Drives a counter label, a panel that scales with the player's distance, and the toast event. The
 * label changes only when SetNum is called, while the panel picks a target size every update and
 * eases towards it. Toasts are only passed on to listeners kept in engine state.
 */
#include "game/ui/TextPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/TextLabel3D.h"
#include "game/player/PlayerController.h"
#include "game/ui/UiBindings.h"

namespace game {

namespace {
struct ToastState {
    eng::Event<const std::string&> onToast;
};
} // namespace

void TextPanel::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Num_txt", Num_txt);
    eng::FieldRef(v, "Anim", Anim);
}

void TextPanel::OnCreate() {
    if (!Num_txt)
        if (auto* label = Object().GetComponentInChildren<eng::TextLabel3D>(true)) Num_txt = label;
    if (!Anim) Anim = Object().GetComponent<eng::ClipPlayer>();
}

// 3 of 10 gives "3/10" and 10 of 10 gives "Filled!". Rewinding first restarts the clip even when
// counts arrive faster than it plays.
void TextPanel::SetNum(int32_t Count, int32_t Max) {
    ui::SetText(Num_txt, Format(Count, Max));
    if (eng::ClipPlayer* a = Anim.Get()) {
        a->Rewind();
        a->Play();
    }
}

void PanelScaler::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "CenterPoint", CenterPoint);
    v.Value("BoxSize", BoxSize);
    v.Value("Offset", Offset);
    v.Value("SizeIncreaseAmount", SizeIncreaseAmount);
    v.Value("LerpPower", LerpPower);
}

void PanelScaler::OnStart() {
    if (!Target)
        if (PlayerController* p = PlayerController::Instance(GetEngine())) Target = &p->Object();
    // Only x is read, so the panel is taken to be scaled evenly on its axes.
    StartSize = Object().LocalScale().x;
    TargetSize = glm::vec3(StartSize);
}

bool PanelScaler::IsInside(const glm::vec3& player) const {
    const eng::GameObject* centre = CenterPoint.Get();
    const glm::vec3 c = (centre ? centre->Position() : Object().Position()) + OffsetV();
    // BoxSize is the full width, hence the doubling: a size of 4 reaches just under 2 units to
    // either side. Its y is measured along world z, and height is ignored.
    return BoxSize.x > std::fabs(2.0f * (player.x - c.x)) && std::fabs(2.0f * (player.z - c.z)) < BoxSize.y;
}

void PanelScaler::ResetSize() {
    TargetSize = glm::vec3(StartSize);
    Object().SetLocalScale(TargetSize);
}

void PanelScaler::OnUpdate() {
    const eng::GameObject* player = Target.Get();
    if (!player) return;
    TargetSize = glm::vec3(IsInside(player->Position()) ? StartSize + SizeIncreaseAmount : StartSize);
    const glm::vec3 scale = Object().LocalScale();
    // At LerpPower 8 a frame of 0.05 s covers 0.4 of the gap; one of 0.2 s would give 1.6, and the
    // clamp stops that from overshooting.
    const float k = std::clamp(LerpPower * GetEngine().GetTime().delta, 0.0f, 1.0f);
    Object().SetLocalScale(scale + (TargetSize - scale) * k);
}

eng::Event<const std::string&>& ToastHelper::OnToast(eng::Engine& engine) {
    return engine.State<ToastState>().onToast;
}

void ToastHelper::TryShow(eng::Engine& engine, const std::string& message) {
    OnToast(engine).Invoke(message);
}

} // namespace game
