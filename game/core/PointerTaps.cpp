/*
 * Turns the primary pointer's presses and releases into rays from the main camera and hands them
 * to ColliderTaps. One hook in the input phase does the work, and a flag in the engine's state
 * keeps a second call from adding another. Pointer events that land on the UI cancel the pointer's
 * tap instead of reaching the colliders.
 */
#include "game/core/PointerTaps.h"

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ColliderTaps.h"

namespace game {

namespace {
struct PointerTapsInstalled {
    bool done = false;
};
} // namespace

void UsePointerTaps(eng::Engine& engine) {
    auto& installed = engine.State<PointerTapsInstalled>();
    if (installed.done) return;
    installed.done = true;
    auto& input = engine.State<eng::Input>();
    auto& ui = engine.State<eng::UiSystem>();
    auto& taps = engine.State<ColliderTaps>();
    // The hook keeps references to these state objects, so they must stay in place for as long as
    // the hook can run.
    engine.AddPhaseHook(eng::Phase::Input, "pointer-taps", eng::hook_order::kUiLayoutAndRouting + 100,
                        [&engine, &input, &ui, &taps](float) {
                            if (!input.PointerPressedThisFrame() && !input.PointerReleasedThisFrame()) return;
                            eng::Camera* camera = eng::Camera::Main(engine);
                            const int id = input.PrimaryPointerId();
                            if (!camera) return;
                            const glm::vec2 at = input.PointerPosition();
                            const eng::Ray ray = camera->ScreenPointToRay(at);
                            // Press and release are tested separately, press first, so a quick tap
                            // with both in one frame still goes through as a pair.
                            if (input.PointerPressedThisFrame()) {
                                if (ui.IsPointerOverUi(at))
                                    taps.Cancel(id);
                                else
                                    taps.Press(id, ray);
                            }
                            if (input.PointerReleasedThisFrame()) {
                                // Checked again on release: a press on a collider that is dragged
                                // onto the UI ends as a cancel, not a tap.
                                if (ui.IsPointerOverUi(at))
                                    taps.Cancel(id);
                                else
                                    taps.Release(id, ray);
                            }
                        });
}

} // namespace game
