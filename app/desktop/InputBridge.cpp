/*
 * Handles input in two stages: Handle decodes an SDL event into a RawInput in screen pixels, then
 * Apply decides whether the sink gets it. Apply remembers the presses it passed on, for the mouse,
 * fingers and keys, and lets a release through only if its press went through. ReleaseAll drops
 * that memory and tells the sink to let go of everything.
 */
#include "app/desktop/InputBridge.h"

#include <SDL.h>

namespace app::desktop {

// Scales points to pixels, then flips y. With a 540 x 960 window on a 1080 x 1920 drawable, (100,
// 200) becomes (200, 1520). A window size of zero falls back to a scale of 1 instead of dividing
// by zero.
glm::vec2 WindowToScreen(glm::vec2 window, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const glm::vec2 scale(
        windowSize.x > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : 1.0f,
        windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.0f);
    return {window.x * scale.x, static_cast<float>(drawableSize.y) - window.y * scale.y};
}

// On a 1080 x 1920 drawable, (0.25, 0.1) becomes (270, 1728).
glm::vec2 FingerToScreen(glm::vec2 normalised, glm::ivec2 drawableSize) {
    return {normalised.x * static_cast<float>(drawableSize.x),
            (1.0f - normalised.y) * static_cast<float>(drawableSize.y)};
}

void InputBridge::Handle(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize, bool mouseTaken,
                         bool keyboardTaken) {
    RawInput in{RawInput::MouseMove};
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events too; the mouse copies SDL makes of them are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseAsTouch_)
            return;
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? RawInput::MouseDown : RawInput::MouseUp;
        in.position = WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                     windowSize, drawableSize);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || mouseAsTouch_) return;
        in.kind = RawInput::MouseMove;
        in.position = WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                     windowSize, drawableSize);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // With mouseAsTouch_ off, this drops the touches SDL makes from the mouse; with it on,
        // only those pass and real fingers are ignored.
        if ((e.tfinger.touchId == SDL_MOUSE_TOUCHID) != mouseAsTouch_) return; // one copy of each press
        in.kind = e.type == SDL_FINGERDOWN ? RawInput::FingerDown
                  : e.type == SDL_FINGERUP ? RawInput::FingerUp
                                           : RawInput::FingerMove;
        // Finger ids start at 0 on some devices; 0 stays the mouse's.
        in.finger = static_cast<int64_t>(e.tfinger.fingerId) + 1;
        in.position = FingerToScreen({e.tfinger.x, e.tfinger.y}, drawableSize);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        in.kind = e.type == SDL_KEYDOWN ? RawInput::KeyDown : RawInput::KeyUp;
        in.repeat = e.key.repeat != 0;
        const char* name = SDL_GetKeyName(e.key.keysym.sym);
        // SDL gives an empty name for keys it cannot name; those are skipped, since keys are told
        // apart by name.
        if (!name || !*name) return;
        in.key = name;
        break;
    }
    default:
        return;
    }
    Apply(in, mouseTaken, keyboardTaken);
}

void InputBridge::Apply(const RawInput& e, bool mouseTaken, bool keyboardTaken) {
    switch (e.kind) {
    case RawInput::MouseDown:
        // A second press without a release between is dropped, so the sink sees downs and ups in
        // pairs.
        if (mouseTaken || mouseDown_) return;
        mouseDown_ = true;
        sink_->OnPointer({PointerPhase::Down, 0, e.position});
        return;
    case RawInput::MouseUp:
        // mouseTaken is not asked here: a drag that began in the game may end over the inspector
        // and must still be released.
        if (!mouseDown_) return;
        mouseDown_ = false;
        sink_->OnPointer({PointerPhase::Up, 0, e.position});
        return;
    case RawInput::MouseMove:
        // Hovering moves the pointer too, except over the inspector.
        if (mouseTaken && !mouseDown_) return;
        sink_->OnPointer({PointerPhase::Move, 0, e.position});
        return;
    case RawInput::FingerDown:
        if (mouseTaken) return;
        fingers_.insert(e.finger);
        sink_->OnPointer({PointerPhase::Down, e.finger, e.position});
        return;
    case RawInput::FingerMove:
    case RawInput::FingerUp:
        // A finger whose press was withheld stays unknown here, so its moves and release are
        // dropped as well.
        if (!fingers_.count(e.finger)) return;
        if (e.kind == RawInput::FingerUp) fingers_.erase(e.finger);
        sink_->OnPointer(
            {e.kind == RawInput::FingerUp ? PointerPhase::Up : PointerPhase::Move, e.finger, e.position});
        return;
    case RawInput::KeyDown:
        // The set also catches a repeated press that SDL did not mark as a repeat.
        if (e.repeat || keyboardTaken || keys_.count(e.key)) return;
        keys_.insert(e.key);
        sink_->OnKey(e.key, true);
        return;
    case RawInput::KeyUp:
        // erase returns 0 for a key whose press was not passed on. As with the mouse, a taken
        // keyboard does not hold back the release.
        if (!keys_.erase(e.key)) return;
        sink_->OnKey(e.key, false);
        return;
    }
}

// The memory is cleared, so when the user really lets go later, those releases are dropped and the
// sink hears of them just once, through OnReleaseAll.
void InputBridge::ReleaseAll() {
    mouseDown_ = false;
    fingers_.clear();
    keys_.clear();
    sink_->OnReleaseAll();
}

} // namespace app::desktop
