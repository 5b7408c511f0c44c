/*
 * Keeps a tank stocked by comparing fish counts with a per-level table. The player's level event
 * runs checkLevel, which spawns or removes fish of each kind until live and pending ones match the
 * table. Spawn hangs a pick handler on the fish, and a pick leads through OnFishPicked and a
 * delayed routine back to Spawn. AvailableFish and InRespawnCount are the state these steps share.
 * Creation must set the respawn delay and join the spawner list before the level events begin to
 * matter.
 */
#include "game/fishing/FishSpawner.h"

#include <algorithm>
#include <limits>
#include <span>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/aquarium/TankCalculator.h"
#include "game/core/DVR.h"
#include "game/fishing/Fish.h"
#include "game/player/PlayerController.h"

namespace game {

void SpawnData::Fields(eng::FieldVisitor& v) {
    v.Enum("Type", Type, std::span<const std::string_view>(ItemTypeNames()));
    v.Value("PerLevelCount", PerLevelCount);
}

void FishSpawner::Fields(eng::FieldVisitor& v) {
    FieldAsset(v, "ItemData", ItemData, "ItemTypeData");
    eng::FieldRef(v, "TargetTank", TargetTank);
    v.List("Datas", Datas);
    v.Value("Respawn", Respawn);
    v.Value("OverrideRespawnTime", OverrideRespawnTime);
    v.Value("spawnTimer", spawnTimer);
}

std::vector<FishSpawner*> FishSpawner::Spawners(eng::Engine& engine) {
    std::vector<FishSpawner*> out;
    for (const auto& r : engine.State<SpawnerList>().all)
        if (FishSpawner* s = r.Get()) out.push_back(s);
    return out;
}

void FishSpawner::OnCreate() {
    AvailableFish.clear();
    // A spawner without kinds stops here, so it joins no list, hears no level event and keeps the
    // default delay.
    if (!KeepsKinds()) return;
    RespawnDelay = OverrideRespawnTime ? spawnTimer : static_cast<float>(DVR::Get().FISHRESPAWNTIMER);
    if (!Datas.empty()) GetEngine().State<SpawnerList>().all.emplace_back(this);
    if (PlayerController* player = PlayerController::Instance(GetEngine())) {
        ListenToLevel(player->OnFishingLevelIncrease);
        listening_ = true;
    }
}

void FishSpawner::OnStart() {
    if (!KeepsKinds()) return;
    PlayerController* player = PlayerController::Instance(GetEngine());
    if (!player) return;
    // A spawner made before the player listens from its start; one that starts after the
    // player's own start missed the player's announcement of its level, so it catches up here.
    if (!listening_) {
        ListenToLevel(player->OnFishingLevelIncrease);
        listening_ = true;
    }
    // A player that has not started yet is left to announce its own level; level 0 does not stock
    // here, although checkLevel itself would raise it to 1.
    if (player->HasStarted() && player->FishingLevel != 0) checkLevel(player->FishingLevel);
}

void FishSpawner::OnDestroy() {
    auto& all = GetEngine().State<SpawnerList>().all;
    // Drops this spawner's entry and, in the same pass, entries whose spawner is already gone.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [this](const eng::Ref<FishSpawner>& r) { return !r || r == this; }),
              all.end());
}

void FishSpawner::ListenToLevel(eng::Event<int32_t>& levelEvent) {
    levelEvent.Add(this, [this](int32_t level) { checkLevel(level); });
}

std::string FishSpawner::TemplateOf(ItemType type) const {
    const ItemTypeData* catalogue = ItemData.Get();
    return catalogue ? catalogue->GetTemplate(type) : std::string();
}

int32_t FishSpawner::CatalogueLevel(ItemType type) const {
    const ItemTypeData* catalogue = ItemData.Get();
    // Without a catalogue every kind reads as level 0 and passes the level test in checkLevel, but
    // its template is then empty and Spawn makes nothing.
    return catalogue ? catalogue->GetLevel(type) : 0;
}

bool FishSpawner::HasType(ItemType TargetType) const {
    return std::any_of(Datas.begin(), Datas.end(), [&](const SpawnData& d) { return d.Type == TargetType; });
}

int32_t FishSpawner::MinLevel() const {
    // Legendary kinds do not count towards the minimum. With no kinds, or only legendary ones, the
    // result stays at the largest int32_t, so callers must expect that value.
    int32_t best = std::numeric_limits<int32_t>::max();
    const ItemTypeData* catalogue = ItemData.Get();
    for (const SpawnData& d : Datas)
        if (!catalogue || !catalogue->IsLegendary(d.Type)) best = std::min(best, CatalogueLevel(d.Type));
    return best;
}

int32_t FishSpawner::TrackedCount(ItemType type) const {
    auto it = AvailableFish.find(type);
    if (it == AvailableFish.end()) return 0;
    // Counts live references only; fish waiting to respawn are not included, unlike the sum in
    // checkLevel.
    return static_cast<int32_t>(std::count_if(it->second.begin(), it->second.end(),
                                              [](const eng::Ref<Fish>& f) { return static_cast<bool>(f); }));
}

void FishSpawner::checkLevel(int32_t Level) {
    // A stored level below 1 (or a broken one) stocks as level 1.
    const int32_t level = std::max(Level, 1);
    const ItemTypeData* catalogue = ItemData.Get();
    for (const SpawnData& d : Datas) {
        if (d.PerLevelCount.empty()) continue;
        // Level 1 reads entry 0 and levels past the table read its last entry: with three entries,
        // level 5 gives min(4, 2) = 2.
        const size_t index = std::min(static_cast<size_t>(level - 1), d.PerLevelCount.size() - 1);
        const int32_t target = std::max(d.PerLevelCount[index], 0);
        // An existing entry, even an empty one, means the kind was stocked before, so the level
        // test below is not repeated. At level 2 that test admits new kinds up to catalogue level
        // 5; the 64-bit sum cannot overflow at huge levels.
        auto it = AvailableFish.find(d.Type);
        if (it != AvailableFish.end()) {
            auto& list = it->second;
            list.erase(std::remove_if(list.begin(), list.end(), [](const eng::Ref<Fish>& f) { return !f; }),
                       list.end());
            // Fish on their way back count as present, otherwise a level change during the delay
            // would overfill the tank. With target 5, three live and one pending, one fish is
            // spawned.
            const int32_t alive = static_cast<int32_t>(list.size()) + InRespawnCount;
            if (alive < target) {
                for (int32_t i = 0; i < target - alive; ++i)
                    Spawn(d.Type, true);
            } else {
                // Oldest first; the caught and the hooked go last so nobody loses a fish on the line.
                std::stable_partition(list.begin(), list.end(), [](const eng::Ref<Fish>& f) {
                    return !f->IsHooked && f->CanMove && f->CarrierCount == 0;
                });
                // Pending fish are part of the surplus but cannot be removed, so the loop also
                // stops when the list is empty. Target 2 with three live and one pending removes
                // two.
                for (int32_t surplus = alive - target; surplus > 0 && !list.empty(); --surplus) {
                    Fish* fish = list.front().Get();
                    list.erase(list.begin());
                    // Clearing the handler first keeps a removed fish from being taken for a
                    // picked one and scheduled to respawn.
                    fish->OnPick = nullptr;
                    fish->Deactive();
                }
            }
        } else if (CatalogueLevel(d.Type) < int64_t{level} + 4 ||
                   (catalogue && catalogue->IsLegendary(d.Type))) {
            // Creates the entry even when the target is 0 or no fish can be made, which marks the
            // kind as stocked for later calls.
            AvailableFish[d.Type];
            for (int32_t i = 0; i < target; ++i)
                Spawn(d.Type, true);
        }
    }
}

Fish* FishSpawner::Spawn(ItemType type, bool Track) {
    const std::string name = TemplateOf(type);
    // An empty template name covers both a missing catalogue and a kind without a template.
    if (name.empty()) return nullptr;
    return Spawn(name, Track);
}

Fish* FishSpawner::Spawn(const std::string& templateName, bool Track) {
    TankCalculator* tank = TargetTank.Get();
    const glm::vec3 pos = tank ? tank->GetSpawnPos() : glm::vec3(0.0f);
    Item* item = Item::Create(templateName, &Object(), pos);
    auto* fish = dynamic_cast<Fish*>(item);
    if (!fish) {
        // The template made an item that is not a fish, so it is put away rather than left in the
        // scene.
        if (item) item->Deactive();
        return nullptr;
    }
    if (Respawn && KeepsKinds()) {
        // The handler holds a reference instead of a bare pointer because a fish may be picked
        // after its spawner is gone; the pick then does nothing here.
        eng::Ref<FishSpawner> self(this);
        fish->OnPick = [self](Item& picked) {
            if (FishSpawner* s = self.Get())
                if (auto* f = dynamic_cast<Fish*>(&picked)) s->OnFishPicked(*f);
        };
    }
    fish->CanMove = true;
    fish->SetTank(tank);
    fish->ResetJumpTimer();
    // Filed under the fish's own type, which is also the key OnFishPicked looks up.
    if (Track) AvailableFish[fish->Type].emplace_back(fish);
    return fish;
}

void FishSpawner::OnFishPicked(Fish& fish) {
    const ItemType type = fish.Type;
    auto& list = AvailableFish[type];
    auto it = std::find_if(list.begin(), list.end(), [&](const eng::Ref<Fish>& f) { return f == &fish; });
    if (it != list.end()) list.erase(it);
    // Raised before the routine starts, so the gap left by the picked fish is covered at once.
    InRespawnCount += 1;
    StartRoutine(RespawnAfterDelay(type));
}

eng::Routine FishSpawner::RespawnAfterDelay(ItemType type) {
    co_await eng::WaitSeconds{RespawnDelay};
    // The pending place is given up just before the new fish takes it, which keeps live plus
    // pending steady.
    InRespawnCount = std::max(InRespawnCount - 1, 0);
    Spawn(type, true);
}

} // namespace game
