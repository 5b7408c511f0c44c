// Fills one swim area with fish and keeps it filled: per kind, as many as the fishing level asks
// for (kinds up to three levels above the player swim already, locked), and a picked fish comes
// back after the respawn delay. Without kinds it is a plain fish factory for tanks and bins.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/AssetRef.h"
#include "game/economy/ItemType.h"
#include "game/economy/ItemTypeData.h"

namespace game {

class Fish;
class TankCalculator;

struct SpawnData {
    ItemType Type = ItemType::ClownFish;
    std::vector<int32_t> PerLevelCount; // for level 1, 2, 3 ...; the last serves all above

    void Fields(eng::FieldVisitor& v);
};

class FishSpawner : public eng::Component {
public:
    AssetRef<ItemTypeData> ItemData;
    eng::Ref<TankCalculator> TargetTank;
    std::vector<SpawnData> Datas;
    bool Respawn = true;
    std::map<ItemType, std::vector<eng::Ref<Fish>>> AvailableFish;
    bool OverrideRespawnTime = false;
    float spawnTimer = 360.0f;
    float RespawnDelay = 30.0f;
    int32_t InRespawnCount = 0;

    // Every live spawner that keeps kinds, in order of creation.
    static std::vector<FishSpawner*> Spawners(eng::Engine& engine);

    // A new fish of `templateName` inside the area; tracked fish count towards the level table.
    Fish* Spawn(const std::string& templateName, bool Track);
    Fish* Spawn(ItemType type, bool Track);
    bool HasType(ItemType TargetType) const;
    int32_t MinLevel() const;
    // Brings every kind to its count for `Level`.
    void checkLevel(int32_t Level);
    // Hears a fishing-level event (the player's) from now on.
    void ListenToLevel(eng::Event<int32_t>& levelEvent);
    int32_t TrackedCount(ItemType type) const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

protected:
    // The lesson variant keeps only the fish lists.
    virtual bool KeepsKinds() const { return !Datas.empty(); }

private:
    struct SpawnerList {
        std::vector<eng::Ref<FishSpawner>> all;
    };
    bool listening_ = false;
    void OnFishPicked(Fish& fish);
    eng::Routine RespawnAfterDelay(ItemType type);
    std::string TemplateOf(ItemType type) const;
    int32_t CatalogueLevel(ItemType type) const;
};

} // namespace game
