/*
 * Turns a golden fish that reaches a carrier into cash and shows the sum. Consume retires the
 * fish, then opens or extends one pop-up kept in engine-wide state, and finally pays the wallet.
 * The pop-up adds up several fish, while each payment covers just its own fish.
 */
#include "game/fishing/GoldenFish.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextLabel3D.h"
#include "game/core/LevelLoad.h"
#include "game/core/Pool.h"
#include "game/core/PooledComponent.h"
#include "game/economy/CurrencyManager.h"
#include "game/items/Carrier.h"

namespace game {

namespace {
constexpr float kPopupFadeDelay = 0.4f;
}

GoldenFish::PopupState& GoldenFish::Popup(eng::Engine& engine) {
    return engine.State<PopupState>();
}

void GoldenFish::Fields(eng::FieldVisitor& v) {
    Fish::Fields(v);
    v.Value("BaseValue", BaseValue);
    v.Value("ValuePerWorld", ValuePerWorld);
    v.Value("PopUp_pref", PopUp_pref);
}

int32_t GoldenFish::Value() const {
    // Worked out in 64 bits and clamped, so large settings cannot overflow. With the defaults,
    // world level 3 gives 20 + 10 * 3 = 50, and a negative level counts as 0.
    const int64_t value =
        int64_t{BaseValue} + int64_t{ValuePerWorld} * std::max(LevelLoad::CurrentLevel(), 0);
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

void GoldenFish::Consume(Carrier& Consumer) {
    eng::Engine& engine = GetEngine();
    // Value and position are read before the fish is deactivated.
    const int32_t value = Value();
    const glm::vec3 pos = Object().Position();
    Deactive();

    PopupState& popup = Popup(engine);
    if (!popup.Popup && !PopUp_pref.empty()) {
        if (PooledComponent* p =
                Pool::Of(PopUp_pref).Get(nullptr, Consumer.BasePos(), glm::quat(1, 0, 0, 0), true)) {
            popup.Popup = &p->Object();
            popup.Amount = 0;
            // The pop-up fades after a short while; the next golden fish then starts a new one.
            eng::Ref<eng::GameObject> shown(&p->Object());
            // A pooled pop-up may still carry a fade timer from its last use, which would hide it
            // too early.
            p->CancelInvoke("Fade");
            p->Invoke("Fade", kPopupFadeDelay, [&engine, shown] {
                // The shared state is cleared only if it still names this pop-up, so a late fade
                // cannot drop a newer one.
                PopupState& s = Popup(engine);
                if (s.Popup == shown) s.Popup.Reset();
                if (eng::GameObject* o = shown.Get()) o->SetActive(false);
            });
        }
    }
    if (eng::GameObject* o = popup.Popup.Get()) {
        // Later fish raise the amount without restarting the fade: two worth 50 each within 0.4
        // seconds show +$50, then +$100.
        popup.Amount += value;
        if (auto* label = o->GetComponentInChildren<eng::TextLabel3D>())
            label->text = "+$" + std::to_string(popup.Amount);
    }
    if (CurrencyManager* wallet = CurrencyManager::Instance(engine))
        wallet->CollectCurrency(ItemType::Cash, pos, value, "IdleFish");
}

} // namespace game
