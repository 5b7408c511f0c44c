/*
 * Drives one balance tab: ObjectInitiated stores the template's position, Place restores it after
 * the wallet has parented the tab, and Show and Pop then follow the balance. Unset references are
 * tolerated, so a tab may lack an icon, tick or animation.
 */
#include "game/economy/CurrencyTab.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiBindings.h"

namespace game {

void CurrencyTab::ObjectInitiated() {
    if (const auto* rect = Object().GetComponent<eng::RectTransform>()) anchored_ = rect->AnchoredPosition();
}

void CurrencyTab::Place() {
    if (auto* rect = Object().GetComponent<eng::RectTransform>()) rect->SetAnchoredPosition(anchored_);
}

void CurrencyTab::SetIcon(const std::string& sprite) {
    ui::SetSprite(Icon, sprite);
}

void CurrencyTab::Show(int32_t amount) {
    // Tick and label exclude each other: a Tickable tab at 0 shows the tick and an empty shown_,
    // while at 5 it shows the prefix followed by 5.
    const bool tick = Tickable && amount == 0;
    if (eng::GameObject* t = Tick.Get()) t->SetActive(tick);
    if (eng::Component* label = Num_txt.Get()) label->Object().SetActive(!tick);
    shown_ = tick ? std::string() : NumPrefix + std::to_string(amount);
    ui::SetText(Num_txt, shown_);
}

void CurrencyTab::Pop() {
    if (eng::ClipPlayer* anim = Anim.Get()) {
        // Rewound first so that a pop still playing from the last change starts over.
        anim->Rewind(PopClip);
        anim->Play(PopClip);
    }
}

eng::GameObject& CurrencyTab::CollectPoint() const {
    if (eng::Component* icon = Icon.Get()) return icon->Object();
    return Object();
}

void CurrencyTab::Fields(eng::FieldVisitor& v) {
    PooledComponent::Fields(v);
    eng::FieldRef(v, "Icon", Icon);
    eng::FieldRef(v, "Num_txt", Num_txt);
    v.Value("NumPrefix", NumPrefix);
    v.Value("Tickable", Tickable);
    eng::FieldRef(v, "Tick", Tick);
    eng::FieldRef(v, "Anim", Anim);
    v.Value("PopClip", PopClip);
}

} // namespace game
