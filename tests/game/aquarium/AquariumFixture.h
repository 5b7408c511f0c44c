// A tank built in code around the fish fixture's templates: a box swim area, a plain fish factory,
// a circle of stand points and carriers whose packs hand out real fish.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/aquarium/Aquarium.h"
#include "game/core/LevelLoad.h"
#include "game/customers/CustomerManager.h"
#include "game/customers/StandPoint.h"
#include "game/items/CarrierPack.h"
#include "tests/game/fishing/FishFixture.h"

namespace tanktest {

using fishtest::kFrame;
using itemtest::TestCarrier;

// Adds tanks and carriers to the engine, fish templates and frame stepping inherited from the fish
// fixture. The catalogue belongs to the fixture, and the tanks, factories and packs only point to
// it.
class AquariumFixture : public fishtest::FishFixture {
public:
    AquariumFixture() {
        // The second field names a fish template of the base fixture, so clown fish are built from
        // TestFishA and sea horses from TestFishB.
        catalogue.RawData = {
            {game::ItemType::ClownFish, "TestFishA", "Icon_ClownFish", 80, 1},
            {game::ItemType::SeaHorse, "TestFishB", "Icon_SeaHorse", 120, 2},
        };
    }

    // Returns a tank that is already unlocked and has run one frame. Opening it also restores a
    // fish count saved for its kind, so a test that wants a stored value must write it before this
    // call.
    game::Aquarium* NewTank(int32_t maxCount = 10, float depleteRate = 0.1f, glm::vec3 at = {0, 0, 0},
                            game::ItemType kind = game::ItemType::ClownFish) {
        auto* o = engine.CreateDetached("Tank");
        o->SetLocalPosition(at);
        auto* area = o->AddComponent<game::TankCalculator_Cube>();
        // In width and depth the area measures 3 by 2, and the trigger added below is one unit
        // larger in both.
        area->Size = {3, 1, 2};
        area->Offset = {0, 1.5f, 0};
        auto* factory = o->AddComponent<game::FishSpawner>();
        factory->ItemData = &catalogue;
        factory->TargetTank = area;
        factory->Respawn = false;
        auto* stands = o->AddComponent<game::CustomerStandPoint_Circle>();
        stands->Radius = 2.0f;
        stands->StandCount = 4;
        auto* tank = o->AddComponent<game::Aquarium>();
        tank->Tank = area;
        tank->FishType = kind;
        tank->MaxCount = maxCount;
        tank->DepleteRate = depleteRate;
        tank->ItemData = &catalogue;
        tank->PointManager = stands;
        // The tank and its stand points refer to each other, so both links must be set.
        stands->Host = tank;
        auto* trigger = o->AddComponent<eng::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {4, 2, 3};
        // The object stays detached until its fields are filled in, so the components enter the
        // world with their full setup.
        engine.Spawn(o);
        tank->Unlock(true);
        Frames(1);
        return tank;
    }

    // A carrier tagged "Carrier" whose pack makes fish from the catalogue.
    TestCarrier* NewCarrier(int32_t clownFish, int32_t seaHorses = 0, int32_t capacity = 20) {
        auto* o = engine.CreateObject("Carrier" + std::to_string(++carriers_));
        o->SetTag("Carrier");
        auto* c = o->AddComponent<TestCarrier>();
        auto* pack = o->AddComponent<game::CarrierPack_Ship>();
        pack->ItemData = &catalogue;
        c->CurrentPack = pack;
        // The pack and its capacity are in place before any fish are added to the inventory.
        c->SetCapacityAmount(capacity);
        auto* col = o->AddComponent<eng::BoxCollider>();
        col->isTrigger = false;
        if (clownFish) c->AddToInventory(game::ItemType::ClownFish, clownFish);
        if (seaHorses) c->AddToInventory(game::ItemType::SeaHorse, seaHorses);
        return c;
    }

    // The component's object must have a collider, since the result is dereferenced without a
    // check.
    static eng::Collider& ColliderOf(eng::Component& c) { return *c.Object().GetComponent<eng::Collider>(); }
    // Calls the trigger handler directly, so a test chooses the moment of entry and the carrier's
    // position plays no part.
    void Enter(game::Aquarium* tank, eng::Component& carrier) { tank->OnTriggerEnter(ColliderOf(carrier)); }
    void Exit(game::Aquarium* tank, eng::Component& carrier) { tank->OnTriggerExit(ColliderOf(carrier)); }
    // Adding a half rounds to the nearest whole frame. Without it, a quotient such as 41.999 would
    // be cut to 41.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    int32_t ManagerFish() { return game::CustomerManager::FishCount(engine); }

    game::ItemTypeData catalogue;

private:
    int carriers_ = 0;
};

} // namespace tanktest
