/*
 * Showing a screen activates its content and fires onShow; hiding it ends in OnHidden, which
 * deactivates the content and fires onHide, either at once or after the animator has been
 * triggered. The helper listens to onHide from its creation to its destruction and holds at most
 * one callback, replaced at each Show.
 */
#include "game/ui/UIScreen.h"

#include "engine/core/Fields.h"
#include "game/ui/UIManager.h"

namespace game {

void UIScreen::Show() {
    if (eng::GameObject* c = content.Get()) c->SetActive(true);
    onShow.Invoke();
}

void UIScreen::Hide() {
    // With an animator the content is still active and onHide has not fired when this returns; the
    // hide completes only when OnHidden is called.
    if (eng::Animator* a = hasAnimator ? animator.Get() : nullptr) {
        a->SetTrigger("Hide");
        return;
    }
    OnHidden();
}

void UIScreen::OnHidden() {
    if (eng::GameObject* c = content.Get()) c->SetActive(false);
    onHide.Invoke();
}

bool UIScreen::IsShown() const {
    const eng::GameObject* c = content.Get();
    return c && c->ActiveSelf();
}

void UIScreen::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "content", content);
    eng::FieldRef(v, "animator", animator);
}

void UIScreen::OnCreate() {
    hasAnimator = static_cast<bool>(animator);
}

void UIScreenHelper::Show(std::function<void()> onHide) {
    onHide_ = std::move(onHide);
    if (UIScreen* s = uiScreen.Get()) s->Show();
}

void UIScreenHelper::Show_UIManager() {
    eng::Engine* engine = &GetEngine();
    UIManager::RaiseOpenPanel(*engine, true);
    Show([engine] { UIManager::RaiseOpenPanel(*engine, false); });
}

void UIScreenHelper::Hide() {
    if (UIScreen* s = uiScreen.Get()) s->Hide();
}

void UIScreenHelper::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "uiScreen", uiScreen);
}

void UIScreenHelper::OnCreate() {
    if (!uiScreen) uiScreen = Object().GetComponent<UIScreen>();
    if (UIScreen* s = uiScreen.Get())
        listener_ = s->onHide.Add(this, [this] {
            // One callback per show: a later hide without a new show runs nothing.
            auto done = std::move(onHide_);
            // Emptied before the call, so a callback that shows the screen again keeps the new
            // callback it stores.
            onHide_ = nullptr;
            if (done) done();
        });
}

void UIScreenHelper::OnDestroy() {
    if (UIScreen* s = uiScreen.Get()) s->onHide.Remove(listener_);
}

} // namespace game
