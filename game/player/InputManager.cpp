/*
 * Turns pointer positions into steering events through three states: idle, touched and dragging.
 * TouchDown anchors the joystick, OnUpdate waits for enough travel and then raises Drag each
 * frame, and TouchUp ends the touch through ResetInput. The position returned by the pad's
 * SetHandlePosition is the origin of the direction, so steering stays correct while the base
 * moves.
 */
#include "game/player/InputManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "game/player/JoyPad.h"

namespace game {

namespace {
struct InputManagerState {
    eng::Ref<InputManager> instance;
};

glm::vec3 Ground(glm::vec2 v) {
    return {v.x, 0.0f, v.y};
}
} // namespace

InputManager* InputManager::Instance(eng::Engine& engine) {
    return engine.State<InputManagerState>().instance.Get();
}

void InputManager::Fields(eng::FieldVisitor& v) {
    v.Value("DragMinDelta", DragMinDelta);
    v.Value("DistanceSensitive", DistanceSensitive);
}

void InputManager::OnCreate() {
    GetEngine().State<InputManagerState>().instance = this;
    Pad = Object().GetComponentInChildren<JoyPad>(true);
    ScreenMultiplier = std::max(1.0f, GetEngine().State<eng::Input>().ShorterSide());
}

// Done here and not in OnCreate, because JoyPad works out its range in its own OnCreate. The
// result is squared since OnUpdate divides a squared length by it: a range of 108 on a width of
// 1080 gives 0.1, stored as 0.01.
void InputManager::OnStart() {
    const float width = std::max(1.0f, static_cast<float>(GetEngine().State<eng::Input>().ScreenSize().x));
    const float range = Pad ? Pad->HandleRange / width : 0.0f;
    HandleRange = range * range;
}

void InputManager::OnDestroy() {
    auto& state = GetEngine().State<InputManagerState>();
    // A newer instance may have taken the slot, and its entry must then stay.
    if (state.instance.Get() == this) state.instance = nullptr;
}

glm::vec2 InputManager::Pointer() const {
    return GetEngine().State<eng::Input>().PointerPosition();
}

void InputManager::TouchDown() {
    Touched = true;
    OnDrag.Invoke(true);
    const glm::vec2 p = Pointer();
    if (JoyPad* pad = Pad.Get()) pad->SetPosition(p);
    DragStartPosition = p;
}

void InputManager::ForceTouchDown() {
    ForceTouch = true;
    TouchDown();
}

void InputManager::TouchUp() {
    if (Touched && !StartDrag) {
        const glm::vec2 d = (Pointer() - DragStartPosition) / ScreenMultiplier;
        // Both sides are squared lengths, so a flick needs about 55% of the drag distance, the
        // square root of 0.3.
        if (glm::dot(d, d) >= FlickFraction * DragMinDelta) {
            const glm::vec2 base = Pad ? Pad->ScreenPosition() : DragStartPosition;
            Drag.Invoke(eng::SafeNormalize(Ground(Pointer() - base)), FlickStrength);
        }
    }
    // Sent after the flick, so listeners get the direction before they hear that the touch has
    // ended.
    OnDrag.Invoke(false);
    ResetInput();
}

void InputManager::ResetInput() {
    if (JoyPad* pad = Pad.Get()) pad->Reset();
    Touched = false;
    StartDrag = false;
    ForceTouch = false;
}

void InputManager::OnUpdate() {
    if (!Touched) return;
    if (ForceTouch && GetEngine().State<eng::Input>().PointerReleasedThisFrame()) {
        TouchUp();
        return;
    }
    const glm::vec2 p = Pointer();
    if (!StartDrag) {
        const glm::vec2 d = (p - DragStartPosition) / ScreenMultiplier;
        if (glm::dot(d, d) < DragMinDelta) return;
        StartDrag = true;
    }
    JoyPad* pad = Pad.Get();
    const glm::vec2 base = pad ? pad->SetHandlePosition(p) : DragStartPosition;
    const glm::vec3 v = Ground((p - base) / ScreenMultiplier);
    float strength = 1.0f;
    // The ratio is one of squares, so half the normalized range gives a strength of 0.25; a range
    // of zero gives full strength.
    if (DistanceSensitive)
        strength = HandleRange > 0.0f ? std::clamp(glm::dot(v, v) / HandleRange, 0.0f, 1.0f) : 1.0f;
    Drag.Invoke(eng::SafeNormalize(v), strength);
}

void InputManager::OnAppFocus(bool focused) {
    if (!focused && Touched) TouchUp();
}

void InputManager::OnAppPause(bool paused) {
    if (paused && Touched) TouchUp();
}

} // namespace game
