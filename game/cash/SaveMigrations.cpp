/*
 * Rewrites stored payment values so that earlier progress still counts. SaveTransfer compares the
 * player's fishing level with the level of each spot and stores 0 remaining for those below it,
 * guarded by a flag per world. Aquarium2KeyFixer compares two stored amounts and needs no flag.
 */
#include "game/cash/SaveMigrations.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveData.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// Paid means 0 remaining under the spot's key; a touched spot keeps its own state (each kind of
// spot says what touched means for it).
template <class Spot> void MarkPaidIfUntouched(eng::Engine& engine, Spot* spot) {
    // Without a key maker there is no key to write to, so such a spot is skipped like a null one.
    if (!spot || !spot->KeyMaker() || spot->IsTouched()) return;
    engine.GetPrefs().SetInt(spot->KeyMaker()->GetKey() + CashArea::KeySuffix, 0);
}
} // namespace

void SaveTransfer::SegmentPack::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "area", area);
    v.Value("UnlockLevel", UnlockLevel);
}

void SaveTransfer::DummySegmentPack::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "area", area);
    v.Value("unlockLevel", unlockLevel);
}

void SaveTransfer::Fields(eng::FieldVisitor& v) {
    v.Value("StartLevel", StartLevel);
    eng::FieldRefList(v, "TargetAreas", TargetAreas);
    v.List("Segments", Segments);
    v.List("dummySegments", dummySegments);
}

void SaveTransfer::OnCreate() {
    eng::Engine& engine = GetEngine();
    const std::string flag = LevelLoad::WorldKey() + KeySuffix;
    if (SaveData::GetBool(engine.GetPrefs(), flag, false)) return;
    // Set before the spots are visited, so the world counts as migrated even when no spot
    // qualifies.
    SaveData::SetBool(engine.GetPrefs(), flag, true);
    const int level = UIManager::PlayerFishingLevel(engine);
    // The index stands for a level, so empty entries still count. With StartLevel 2 and level 5,
    // indices 0 to 2 are marked; index 3 equals the level and is not.
    for (size_t i = 0; i < TargetAreas.size(); ++i)
        if (static_cast<int>(i) + StartLevel < level) MarkPaidIfUntouched(engine, TargetAreas[i].Get());
    for (const SegmentPack& s : Segments)
        if (s.UnlockLevel < level) MarkPaidIfUntouched(engine, s.area.Get());
    for (const DummySegmentPack& s : dummySegments)
        if (s.unlockLevel < level) MarkPaidIfUntouched(engine, s.area.Get());
}

void Aquarium2KeyFixer::OnCreate() {
    auto& prefs = GetEngine().GetPrefs();
    const std::string oldKey = LevelLoad::WorldKey() + "_SwitchTo_1CashArea";
    const std::string newKey = LevelLoad::WorldKey() + "_SwitchTo_3CashArea";
    // A missing key reads as the largest amount, so a missing old value never overwrites anything.
    constexpr int32_t missing = std::numeric_limits<int32_t>::max();
    const int32_t oldValue = prefs.GetInt(oldKey, missing);
    const int32_t newValue = prefs.GetInt(newKey, missing);
    // The smaller remainder wins: old 300 over a missing new one writes 300, old 300 against new
    // 100 keeps 100. Running again changes nothing, as the two are then equal or the new one is
    // smaller.
    if (oldValue < newValue) prefs.SetInt(newKey, oldValue);
}

} // namespace game
