#include "app/desktop/InputBridge.h"

#include <SDL.h>

namespace app::desktop {

void RecordingInputSink::OnPointer(const PointerEvent& e) {
    ++events;
    last = e.position;
    if (e.phase == PointerPhase::Up)
        held.erase(e.id);
    else
        held[e.id] = e.position;
}

void RecordingInputSink::OnKey(std::string_view key, bool down) {
    ++events;
    if (down)
        keys.insert(std::string(key));
    else
        keys.erase(std::string(key));
}

void RecordingInputSink::OnReleaseAll() {
    held.clear();
    keys.clear();
}

glm::vec2 WindowToScreen(glm::vec2 window, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const glm::vec2 scale(
        windowSize.x > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : 1.0f,
        windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.0f);
    return {window.x * scale.x, static_cast<float>(drawableSize.y) - window.y * scale.y};
}

glm::vec2 FingerToScreen(glm::vec2 normalised, glm::ivec2 drawableSize) {
    return {normalised.x * static_cast<float>(drawableSize.x),
            (1.0f - normalised.y) * static_cast<float>(drawableSize.y)};
}

void InputBridge::Handle(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize, bool mouseTaken,
                         bool keyboardTaken) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches arrive as finger events too; the mouse copies SDL makes of them are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down && mouseTaken) return;
        if (!down && !mouseDown_) return;
        mouseDown_ = down;
        const glm::vec2 p = WindowToScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                           windowSize, drawableSize);
        sink_->OnPointer({down ? PointerPhase::Down : PointerPhase::Up, 0, p});
        return;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID || (mouseTaken && !mouseDown_)) return;
        const glm::vec2 p = WindowToScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                           windowSize, drawableSize);
        sink_->OnPointer({PointerPhase::Move, 0, p});
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.type == SDL_FINGERDOWN && mouseTaken) return;
        const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                            : PointerPhase::Move;
        // Finger ids start at 0 on some devices; keep 0 for the mouse.
        sink_->OnPointer({phase, static_cast<int64_t>(e.tfinger.fingerId) + 1,
                          FingerToScreen({e.tfinger.x, e.tfinger.y}, drawableSize)});
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat || (keyboardTaken && e.type == SDL_KEYDOWN)) return;
        const char* name = SDL_GetKeyName(e.key.keysym.sym);
        if (name && *name) sink_->OnKey(name, e.type == SDL_KEYDOWN);
        return;
    }
    default:
        return;
    }
}

void InputBridge::ReleaseAll() {
    mouseDown_ = false;
    sink_->OnReleaseAll();
}

} // namespace app::desktop
