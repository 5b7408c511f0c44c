// Fish built in code inside a box area, with carriers from the items fixture.
#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "game/aquarium/TankCalculator.h"
#include "game/core/Pool.h"
#include "game/economy/ItemTypeData.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner.h"
#include "tests/game/items/CarrierFixture.h"

namespace fishtest {

using itemtest::kFrame;
using itemtest::TestCarrier;

// Holds the engine, templates and area without deriving from a test class, so a suite can inherit
// it beside the gtest base.
class FishFixture {
public:
    FishFixture() {
        game::Pool::RegisterTemplate("TestFishA", [this] { return MakeFish(game::ItemType::ClownFish, 1); });
        game::Pool::RegisterTemplate("TestFishB", [this] { return MakeFish(game::ItemType::SeaHorse, 2); });
        game::Pool::RegisterTemplate("TestFishHigh", [this] { return MakeFish(game::ItemType::Crab, 7); });
        game::Pool::RegisterTemplate("TestDolphin", [this] { return MakeFish(game::ItemType::Dolphin, 30); });
        // Creates the area detached, so its size and offset are set before it enters the scene.
        // The single step lets it start up before a test puts fish in it.
        auto* areaObject = engine.CreateDetached("Area");
        area = areaObject->AddComponent<game::TankCalculator_Cube>();
        area->Size = {20, 1, 20};
        area->Offset = {0, 0.5f, 0};
        engine.Spawn(areaObject);
        engine.Step(kFrame);
    }

    // Makes a fish without a spawner, so it switches movement on and assigns the tank itself. The
    // template must be registered and build a Fish: for another kind of item the cast gives null,
    // which the next line would dereference.
    game::Fish* NewFish(const std::string& templateName = "TestFishA", glm::vec3 at = glm::vec3(0.0f)) {
        auto* item = game::Item::Create(templateName, nullptr, at);
        auto* fish = dynamic_cast<game::Fish*>(item);
        fish->CanMove = true;
        fish->SetTank(area);
        return fish;
    }

    // Creates a carrier with room for five items. Its default fishing level of 3 is above the two
    // low-level templates and below the crab and the dolphin.
    TestCarrier* Carrier(glm::vec3 at, int level = 3) {
        auto* o = engine.CreateObject("Carrier");
        o->SetLocalPosition(at);
        auto* c = o->AddComponent<TestCarrier>();
        c->FishingLevel = level;
        c->SetCapacityAmount(5);
        return c;
    }

    void Frames(int n, float dt = kFrame) { engine.Run(n, dt); }
    static eng::Collider& Col(game::Fish* f) { return *f->Col.Get(); }

    eng::Engine engine;
    game::TankCalculator_Cube* area = nullptr;

private:
    // Builds the object for the pool templates and fills in what a prefab would supply. The
    // collider and graphics are linked by hand, and the level given here is the fish's own,
    // separate from the level in a catalogue entry. Movement and tank are left to whoever takes
    // the fish from the pool.
    eng::GameObject* MakeFish(game::ItemType type, int level) {
        auto* o = engine.CreateObject("Fish");
        o->SetTag("Hookable");
        auto* graphics = engine.CreateObject("Graphics", o);
        auto* f = o->AddComponent<game::Fish>();
        auto* col = o->AddComponent<eng::SphereCollider>();
        col->isTrigger = true;
        f->Col = col;
        f->Graphics = graphics;
        f->Type = type;
        f->FishLevel = level;
        f->MaxHealth = 2.0f;
        f->MoveSpeed = 2.0f;
        f->FleeSpeedMultiplier = 3.0f;
        f->XMaxAngle = 90.0f;
        f->PickDuration = 0.5f;
        return o;
    }
};

} // namespace fishtest
