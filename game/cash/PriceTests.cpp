/*
 * Pushes tunable prices into pay-to-unlock spots. Each applier's OnCreate goes through
 * WhenRemoteReady, which runs UpdateValues at once or from the ready callback. The prices come
 * from DVR, whose values are read once and then kept.
 */
#include "game/cash/PriceTests.h"

#include "engine/content/AssetFields.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/services/RemoteConfig.h"
#include "game/core/DVR.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveKey.h"

namespace game {

namespace {
template <class T> void WhenRemoteReady(T* applier) {
    auto& remote = applier->GetEngine().template State<eng::RemoteConfig>();
    if (remote.IsInitialised()) {
        applier->UpdateValues();
        return;
    }
    // The callback may run after the applier is destroyed, so it holds a Ref and checks it instead
    // of keeping a raw pointer.
    const eng::Ref<T> self(applier);
    remote.OnReady([self] {
        if (T* a = self.Get()) a->UpdateValues();
    });
}
} // namespace

void CashAreaABTest::Fields(eng::FieldVisitor& v) {
    eng::FieldRefList(v, "TargetAquariums", TargetAquariums);
    eng::FieldRef(v, "World2Buy", World2Buy);
    eng::FieldAsset(v, "ItemData", ItemData);
}

void CashAreaABTest::OnCreate() {
    WhenRemoteReady(this);
}

void CashAreaABTest::UpdateValues() {
    for (const auto& ref : TargetAquariums) {
        CashArea* spot = ref.Get();
        if (!spot || spot->IsTouched()) continue;
        const auto* tank = dynamic_cast<const IKeyedAquarium*>(spot->Target.Get());
        // Without a keyed tank or item data the level is 0, which AquariumPrice answers with its
        // fallback of 1000.
        const int level = tank && ItemData ? ItemData->GetLevel(tank->KeyFishType()) : 0;
        spot->ForceValue(DVR::AquariumPrice(level));
    }
    if (DummyCashArea* door = World2Buy.Get()) door->ForceValue(DVR::Get().WORLD_TWO_DOOR);
}

void SegmentsABTest::Fields(eng::FieldVisitor& v) {
    eng::FieldRefList(v, "Segments", Segments);
}

void SegmentsABTest::OnCreate() {
    WhenRemoteReady(this);
}

void SegmentsABTest::UpdateValues() {
    const int world = LevelLoad::CurrentLevel();
    // The list order sets the price: in world 3, index 1 gets EXPANSION_WORLDTHREE_TWO, while
    // index 2 has no tunable and gets 2000.
    for (size_t i = 0; i < Segments.size(); ++i)
        if (CashArea* spot = Segments[i].Get(); spot && !spot->IsTouched())
            spot->ForceValue(DVR::ExpansionPrice(world, static_cast<int>(i)));
}

} // namespace game
