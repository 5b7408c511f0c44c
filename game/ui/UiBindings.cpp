/*
 * Each setter resolves its reference once, writes only if the element exists and returns whether
 * it did, so callers need no null check of their own. The fade knows no UI element: it hands every
 * value to the caller's function.
 */
#include "game/ui/UiBindings.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game::ui {

bool SetText(const eng::Ref<eng::Text>& target, const std::string& text) {
    eng::Text* t = target.Get();
    if (t) t->text = text;
    return t != nullptr;
}

bool SetText(const eng::Ref<eng::TextLabel3D>& target, const std::string& text) {
    eng::TextLabel3D* t = target.Get();
    if (t) t->text = text;
    return t != nullptr;
}

bool SetAlpha(const eng::Ref<eng::Graphic>& target, float alpha) {
    eng::Graphic* g = target.Get();
    if (g) g->color.w = alpha;
    return g != nullptr;
}

bool SetFill(const eng::Ref<eng::Image>& target, float fill) {
    eng::Image* i = target.Get();
    if (i) i->SetFillAmount(fill);
    return i != nullptr;
}

bool SetSprite(const eng::Ref<eng::Image>& target, const std::string& sprite) {
    eng::Image* i = target.Get();
    if (i) i->sprite = sprite;
    return i != nullptr;
}

eng::Routine Fade(eng::Engine& engine, bool activate, float duration, float maxAlpha, bool unscaled,
                  std::function<void(float)> write) {
    if (duration <= 0.0f) {
        write(activate ? maxAlpha : 0.0f);
        co_return;
    }
    float t = 0.0f;
    while (t < duration) {
        const auto& time = engine.GetTime();
        // Clamping to the duration makes the last step land exactly on the end value instead of
        // overshooting it.
        t = std::min(t + (unscaled ? time.unscaledDelta : time.delta), duration);
        // With maxAlpha 0.8 and duration 2, t = 0.5 writes 0.2 when activating and 0.6 when
        // clearing.
        write(activate ? maxAlpha * t / duration : maxAlpha * (duration - t) / duration);
        co_await eng::EndOfFrame{};
    }
}

} // namespace game::ui
