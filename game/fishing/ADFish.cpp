/*
 * Consume retires the fish and sends a request to the bound offer panel, whose answer comes back
 * through a callback into Finish. Finish tells the listeners first, then pays the gem and the cash
 * through the wallet if the reward was earned.
 */
#include "game/fishing/ADFish.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/core/LevelLoad.h"
#include "game/economy/CurrencyManager.h"
#include "game/items/Carrier.h"

namespace game {

namespace {
struct OfferPanelSlot {
    std::function<void(AdFishRequest)> open;
};
} // namespace

std::function<void(AdFishRequest)>& ADFish::OfferPanel(eng::Engine& engine) {
    return engine.State<OfferPanelSlot>().open;
}

void ADFish::Fields(eng::FieldVisitor& v) {
    Fish::Fields(v);
    v.Value("ValuePerWorld", ValuePerWorld);
    v.Value("Icon", Icon);
}

int32_t ADFish::Value() const {
    // Multiplied in 64 bits and then clamped, so a large value cannot overflow. With 500 per
    // world, level 3 gives 1500.
    const int64_t value = int64_t{ValuePerWorld} * std::max(LevelLoad::CurrentLevel(), 0);
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

std::vector<int32_t> ADFish::CashPortions(int32_t value) {
    // Integer division drops the remainder: 1505 becomes ten portions of 150, 1500 in total.
    return std::vector<int32_t>(10, std::max(value, 0) / 10);
}

void ADFish::Consume(Carrier&) {
    Deactive();
    // Reset before the panel opens, because the panel may answer within the call.
    answered_ = false;
    AdFishRequest request;
    request.Icon = Icon;
    // The answer can come after the fish is gone; the weak handle then yields null and nothing is
    // paid.
    eng::Ref<ADFish> self(this);
    request.Callback = [self](bool success) {
        if (ADFish* f = self.Get()) f->Finish(success);
    };
    auto& open = OfferPanel(GetEngine());
    if (open)
        open(std::move(request));
    else
        Finish(false);
}

void ADFish::Finish(bool success) {
    // A panel that reports both the reward and the close must not pay twice.
    if (answered_) return;
    answered_ = true;
    OnAdFinished.Invoke(*this);
    if (!success) return;
    eng::Engine& engine = GetEngine();
    CurrencyManager* wallet = CurrencyManager::Instance(engine);
    if (!wallet) return;
    // Pay at the player (the carrier that took the fish is where the reward is shown).
    glm::vec3 at = Object().Position();
    for (const auto& c : Carrier::All(engine))
        if (c->IsPlayer()) at = c->Object().Position();
    wallet->CollectCurrency(ItemType::Gem, at + glm::vec3(0.0f, 1.0f, 0.0f), 1, "ADFish");
    for (int32_t portion : CashPortions(Value()))
        wallet->CollectCurrency(ItemType::Cash, at, portion, "ADFish");
}

} // namespace game
