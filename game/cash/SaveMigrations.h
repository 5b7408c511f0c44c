// One-shot save migrations, run at creation, before any spot reads its key at start.
// SaveTransfer marks as paid, once per world, the spots a player of the current fishing level has
// already passed. Aquarium2KeyFixer carries a payment from the gate's older key to its current one.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "game/cash/CashArea.h"

namespace game {

class SaveTransfer : public eng::Component {
public:
    static constexpr const char* KeySuffix = "SaveTransfer";

    struct SegmentPack {
        eng::Ref<CashArea> area;
        int32_t UnlockLevel = 0;
        void Fields(eng::FieldVisitor& v);
    };
    struct DummySegmentPack {
        eng::Ref<DummyCashArea> area;
        int32_t unlockLevel = 0;
        void Fields(eng::FieldVisitor& v);
    };

    int32_t StartLevel = 0;
    std::vector<eng::Ref<CashArea>> TargetAreas;
    std::vector<SegmentPack> Segments;
    std::vector<DummySegmentPack> dummySegments;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
};

class Aquarium2KeyFixer : public eng::Component {
public:
    void OnCreate() override;
};

} // namespace game
