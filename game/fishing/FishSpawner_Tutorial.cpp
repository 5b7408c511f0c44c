/*
 * Runs a catching lesson on top of the spawner's fish factory. Being targeted subscribes to the
 * player's level and tries to start; TryStart waits until the level suffices, then restores the
 * stored count, spawns the lesson fish and listens to the inventory. OnInventory turns rises in
 * the carried count into progress and announces completion once. Only the first entry of Datas
 * decides the required level, the counted kind and the save key.
 */
#include "game/fishing/FishSpawner_Tutorial.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/core/LevelLoad.h"
#include "game/fishing/Fish.h"
#include "game/player/PlayerController.h"

namespace game {

void FishSpawner_Tutorial::Fields(eng::FieldVisitor& v) {
    FishSpawner::Fields(v);
    v.Value("TutType", TutType);
    v.Value("EventName", EventName);
    v.Value("NeededCount", NeededCount);
    v.Value("ForceJump", ForceJump);
    v.Value("OverrideMovement", OverrideMovement);
    v.Value("LessonMaxAngle", LessonMaxAngle);
    v.Value("LessonSpeed", LessonSpeed);
}

// Replaces the base version, so the lesson neither joins the spawner list nor listens for
// restocking. As KeepsKinds is false here, Spawn also installs no respawn handler.
void FishSpawner_Tutorial::OnCreate() {
    AvailableFish.clear();
}

std::string FishSpawner_Tutorial::CatchKey() const {
    return Datas.empty() ? std::string() : CatchKeyPrefix + std::string(ItemTypeName(Datas.front().Type));
}

void FishSpawner_Tutorial::OnTutorialTargeted() {
    // Being targeted again must not add a second level listener.
    if (targeted_ || Datas.empty()) return;
    targeted_ = true;
    PlayerController* player = PlayerController::Instance(GetEngine());
    if (!player) return;
    player->OnFishingLevelIncrease.Add(this, [this](int32_t level) { TryStart(level); });
    TryStart(player->FishingLevel);
}

void FishSpawner_Tutorial::TryStart(int32_t level) {
    if (Started || Datas.empty()) return;
    const ItemType kind = Datas.front().Type;
    const ItemTypeData* catalogue = ItemData.Get();
    // Too low a level just returns; the level listener calls again on the next increase.
    if (catalogue && level < catalogue->GetLevel(kind)) return;
    PlayerController* player = PlayerController::Instance(GetEngine());
    if (!player) return;
    // Set before fish and listeners are made, so a later level event cannot start the lesson
    // twice.
    Started = true;
    // A stored count from an earlier run; a negative one reads as none.
    Collected = std::max(GetEngine().GetPrefs().GetInt(CatchKey(), 0), 0);
    // Fish already carried form the baseline and do not count as caught in the lesson.
    carried_ = player->ItemCount(kind);
    for (const SpawnData& d : Datas) {
        const int32_t n = d.PerLevelCount.empty() ? 0 : std::max(d.PerLevelCount.front(), 0);
        for (int32_t i = 0; i < n; ++i) {
            // Untracked, so the lesson fish stay out of AvailableFish and are held in LessonFish
            // instead.
            Fish* fish = Spawn(d.Type, false);
            if (!fish) continue;
            if (ForceJump) fish->SetForceJump();
            if (OverrideMovement) {
                // The fish's own angle and speed are kept in the handler and given back on
                // picking, so the lesson's movement ends with the catch.
                const float angle = fish->XMaxAngle, speed = fish->MoveSpeed;
                fish->OverrideVars(LessonMaxAngle, LessonSpeed);
                fish->OnPick = [angle, speed](Item& picked) {
                    if (auto* f = dynamic_cast<Fish*>(&picked)) f->OverrideVars(angle, speed);
                };
            }
            LessonFish.emplace_back(fish);
        }
    }
    player->OnInventoryUpdate.Add(this, [this](ItemType k, int32_t c) { OnInventory(k, c); });
    LevelLoad::OnSaveData().Add(this, [this] { Save(); });
    OnTutorialStart.Invoke();
    // A count stored at or above the need (an earlier run ended before the step did) completes now.
    if (Collected >= NeededCount) {
        Completed = true;
        OnTutorialComplete.Invoke();
    }
}

void FishSpawner_Tutorial::OnInventory(ItemType k, int32_t count) {
    if (Completed || Datas.empty() || k != Datas.front().Type) return;
    // Only rises count; a fall just lowers the baseline. Going from 2 to 5 adds 3, dropping to 0
    // adds nothing, and then 1 adds 1.
    if (count > carried_) Collected += count - carried_;
    carried_ = count;
    if (Collected >= NeededCount) {
        Completed = true;
        // Saved before the announcement, so listeners already find the final count stored.
        Save();
        OnTutorialComplete.Invoke();
    }
}

Fish* FishSpawner_Tutorial::CurrentFish() const {
    // LessonFish is in spawning order, so the first match is the oldest.
    for (const auto& f : LessonFish)
        if (Fish* fish = f.Get(); fish && fish->CanMove && fish->Object().ActiveInHierarchy()) return fish;
    return nullptr;
}

glm::vec3 FishSpawner_Tutorial::BasePoint() const {
    const Fish* fish = CurrentFish();
    return fish ? fish->Object().Position() : Object().Position();
}

void FishSpawner_Tutorial::Save() {
    // Before the start Collected is still 0, and writing it would wipe the count of an earlier
    // run.
    if (Started) GetEngine().GetPrefs().SetInt(CatchKey(), Collected);
}

} // namespace game
