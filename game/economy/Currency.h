// One currency of the wallet: its settings, its balance and its on-screen tab. The balance changes
// only through the wallet.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/economy/CurrencyTab.h"
#include "game/economy/ItemType.h"

namespace game {

class CurrencyManager;

class Currency {
public:
    ItemType Type = ItemType::Cash;
    int32_t StartAmount = 0;
    eng::Ref<eng::GameObject> CollectPoint; // where collect icons end; the tab's icon when not set
    std::string TabTemplate;
    int32_t TabIndex = 0;
    eng::Event<> OnCurrencyUpdate;
    eng::Ref<CurrencyTab> Tab;

    int32_t Amount() const { return amount_; }
    // Collected but still flying to the tab; already counted in what is saved.
    int64_t Pending() const { return pending_; }
    std::string SaveKey() const { return "Currency_" + std::string(ItemTypeName(Type)); }

    void Fields(eng::FieldVisitor& v);

private:
    friend class CurrencyManager;
    int32_t amount_ = 0;
    int64_t pending_ = 0;
};

} // namespace game
