// The on-screen balance tab of one currency: its icon, a number label (with an optional prefix), a
// tick mark in place of the number while the balance is 0 when `Tickable`, and a pop clip replayed
// at every change. Tabs come from a pool and live under the wallet's UI object.
#pragma once
#include <cstdint>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PooledComponent.h"

namespace game {

class CurrencyTab : public PooledComponent {
public:
    eng::Ref<eng::Image> Icon;
    eng::Ref<eng::Text> Num_txt;
    std::string NumPrefix;
    bool Tickable = false;
    eng::Ref<eng::GameObject> Tick;
    eng::Ref<eng::ClipPlayer> Anim;
    std::string PopClip = "Tab_Pop";

    void SetIcon(const std::string& sprite);
    void Show(int32_t amount);
    void Pop();
    // Where collect icons end: the icon's place, or the tab's own when it has no icon.
    eng::GameObject& CollectPoint() const;
    const std::string& ShownText() const { return shown_; }
    // Back at the corner its template gives it, once under the wallet.
    void Place();

    void ObjectInitiated() override;

    void Fields(eng::FieldVisitor& v) override;

private:
    std::string shown_;
    glm::vec2 anchored_{0.0f};
};

} // namespace game
