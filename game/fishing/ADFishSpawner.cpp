/*
 * Counts up while the gate is open and no advert fish is out, then spawns one and listens for its
 * end. That event lowers HasFish, which lets the timer run again.
 */
#include "game/fishing/ADFishSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/fishing/ADFish.h"
#include "game/fishing/FishSpawner.h"

namespace game {

namespace {
struct AdGate {
    bool active = true;
};
} // namespace

bool& ADFishSpawner::AdActivation(eng::Engine& engine) {
    return engine.State<AdGate>().active;
}

void ADFishSpawner::Fields(eng::FieldVisitor& v) {
    v.Value("SpawnTime", SpawnTime);
    FieldAsset(v, "ItemData", ItemData, "ItemTypeData");
}

void ADFishSpawner::OnCreate() {
    spawner = Object().GetComponent<FishSpawner>();
}

void ADFishSpawner::OnUpdate() {
    if (!AdActivation(GetEngine()) || HasFish) return;
    timer += GetEngine().GetTime().delta;
    if (timer < SpawnTime) return;
    FishSpawner* s = spawner.Get();
    const ItemTypeData* catalogue = ItemData.Get();
    if (!s || !catalogue) return;
    auto* fish = dynamic_cast<ADFish*>(s->Spawn(catalogue->GetTemplate(ItemType::AdFish), false));
    // Reset even if the spawn fails, so the next try waits a full SpawnTime.
    timer = 0.0f;
    if (!fish) return;
    eng::Ref<ADFishSpawner> self(this);
    // The listener needs its own id to remove itself, but Add returns the id only after the lambda
    // exists; both therefore share this slot.
    auto id = std::make_shared<eng::ListenerId>(0);
    *id = fish->OnAdFinished.Add(this, [self, id](ADFish& f) {
        f.OnAdFinished.Remove(*id);
        if (ADFishSpawner* sp = self.Get()) sp->collect(f);
    });
    HasFish = true;
}

void ADFishSpawner::collect(ADFish&) {
    HasFish = false;
}

} // namespace game
