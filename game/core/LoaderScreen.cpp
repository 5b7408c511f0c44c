/*
 * Starts the first load through the hub, then polls its progress each frame until the world may
 * activate. Without a hub it does nothing.
 */
#include "game/core/LoaderScreen.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/core/LevelLoad.h"
#include "game/ui/UiBindings.h"

namespace game {

void LoaderScreen::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "ProgressLabel", ProgressLabel);
    eng::FieldRef(v, "ProgressBar", ProgressBar);
    v.Value("MinShowTime", MinShowTime);
    v.Value("Async", Async);
}

void LoaderScreen::OnStart() {
    LevelLoad* hub = LevelLoad::Instance();
    if (!hub) return;
    // Must precede Show, since the hub reports full progress when no load is pending.
    hub->FirstLoad(Async);
    // A synchronous load has replaced this scene already; nothing is left to wait for.
    if (!Async) activated_ = true;
    Show(hub->LoadingProgress());
}

void LoaderScreen::OnUpdate() {
    LevelLoad* hub = LevelLoad::Instance();
    if (!hub || activated_) return;
    shownFor_ += GetEngine().GetTime().unscaledDelta;
    Show(hub->LoadingProgress());
    // Both conditions are needed: a load ready after 0.4 seconds with MinShowTime 1.5 still waits
    // for the rest.
    if (progress_ >= 1.0f && shownFor_ >= MinShowTime) {
        activated_ = true;
        hub->AllowSceneActivation();
    }
}

void LoaderScreen::Show(float progress) {
    progress_ = progress;
    ui::SetFill(ProgressBar, progress);
    // Rounded down, so 0.996 shows "99%" and "100%" appears only at full progress.
    ui::SetText(ProgressLabel, std::to_string(static_cast<int>(std::floor(progress * 100.0f))) + "%");
}

} // namespace game
