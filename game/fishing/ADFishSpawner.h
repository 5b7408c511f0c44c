// Puts one advert fish into a sea area from time to time, timed from when the last one was taken.
#pragma once
#include "engine/core/Component.h"
#include "game/core/AssetRef.h"
#include "game/economy/ItemTypeData.h"

namespace game {

class ADFish;
class FishSpawner;

class ADFishSpawner : public eng::Component {
public:
    float SpawnTime = 90.0f;
    AssetRef<ItemTypeData> ItemData;
    float timer = 0.0f;
    bool HasFish = false;
    eng::Ref<FishSpawner> spawner;

    // Whether rewarded offers may show yet (the tutorial switches this on at its step).
    static bool& AdActivation(eng::Engine& engine);

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnUpdate() override;

private:
    void collect(ADFish& fish);
};

} // namespace game
