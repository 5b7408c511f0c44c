// A screen that shows and hides its content, optionally through an animator whose "Hide" clip ends
// by calling OnHidden; and its helper, which runs one callback when the screen has hidden and can
// tell the UI hub that a panel opened.
#pragma once
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace game {

class UIScreen : public eng::Component {
public:
    eng::Ref<eng::GameObject> content;
    eng::Ref<eng::Animator> animator;
    eng::Event<> onShow;
    eng::Event<> onHide;
    bool hasAnimator = false;

    virtual void Show();
    virtual void Hide();
    void OnHidden();
    bool IsShown() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
};

class UIScreenHelper : public eng::Component {
public:
    eng::Ref<UIScreen> uiScreen;

    void Show(std::function<void()> onHide);
    // Tells the hub a panel opened, and that it closed once the screen has hidden.
    void Show_UIManager();
    void Hide();

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::function<void()> onHide_;
    eng::ListenerId listener_ = 0;
};

} // namespace game
