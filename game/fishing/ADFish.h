// The advert fish: used up on arrival at a carrier, it offers a reward for watching a video (or
// paying gems). Whatever the answer, OnAdFinished tells its spawner, which times the next one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/fishing/Fish.h"

namespace game {

class ADFish;

// What the advert fish asks the full-screen offer panel to show. The panel answers through
// `Callback` exactly once: true when the reward was earned, false when it was closed.
struct AdFishRequest {
    std::string Header = "Golden fish";
    std::string Prompt = "Make yourself RICH!";
    std::string Icon;
    std::string EventName = "ADFish";
    int32_t RequiredGem = 4;
    bool PlugOut = true;
    std::function<void(bool)> Callback;
};

class ADFish : public Fish {
public:
    int32_t ValuePerWorld = 500;
    std::string Icon;
    eng::Event<ADFish&> OnAdFinished;

    // Where requests go: the offer panel binds itself here. Without a panel the offer counts as
    // closed at once.
    static std::function<void(AdFishRequest)>& OfferPanel(eng::Engine& engine);

    int32_t Value() const;
    // The reward: one gem and ten cash collects of a tenth of the value each.
    static std::vector<int32_t> CashPortions(int32_t value);
    void Consume(Carrier& Consumer) override;
    void Fields(eng::FieldVisitor& v) override;

private:
    void Finish(bool success);
    bool answered_ = false;
};

} // namespace game
