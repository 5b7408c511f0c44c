// Price appliers: tank spots take their price from the tunable tank price of their fish's level,
// expansion spots from the tunable expansion prices, the world-2 door from its tunable. Spots a
// player has started paying keep what they stored. They apply once the remote configuration is
// ready (at once when it already is).
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/cash/CashArea.h"
#include "game/economy/ItemTypeData.h"

namespace game {

class CashAreaABTest : public eng::Component {
public:
    std::vector<eng::Ref<CashArea>> TargetAquariums;
    eng::Ref<DummyCashArea> World2Buy;
    ItemTypeData* ItemData = nullptr;

    void UpdateValues();
    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
};

class SegmentsABTest : public eng::Component {
public:
    std::vector<eng::Ref<CashArea>> Segments;

    void UpdateValues();
    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
};

} // namespace game
