// A carrier with a ship hold, and stand-in hookables that record what the carrier told them, for
// the hooking protocol without the fish's own behaviour.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Pool.h"
#include "game/items/Carrier.h"
#include "game/items/CarrierPack.h"
#include "game/items/IHookable.h"
#include "game/items/Item.h"

namespace itemtest {

inline constexpr float kFrame = 1.0f / 60.0f;

class TestCarrier : public game::Carrier {
public:
    // Counts the calls to MaxPickup, so a test can see that the full notice was shown.
    int maxPickups = 0;
    glm::vec3 CamVelocity() const override { return glm::vec3(0.0f); }
    bool IsPlayer() const override { return false; }
    void Plug(bool, bool) override {}
    void MaxPickup() override { ++maxPickups; }
};

// Loses Damage x frame time per hit and calls CatchFish at 0, like a fish does.
class TestFish : public game::Item, public game::IHookable {
public:
    int32_t level = 0;
    float health = 10.0f;
    bool hookable = true;
    game::Carrier* hookedBy = nullptr;
    bool caught = false;
    // What the carrier told this fish, in order of arrival, so that tests can check the sequence
    // as well as the calls.
    std::vector<std::string> log;

    eng::GameObject& GetTransform() override { return Object(); }
    int32_t Level() const override { return level; }
    game::ItemType itemType() const override { return Type; }
    void TakeDamage(game::Carrier& dealer, float Damage) override {
        // Once caught, later hits are ignored, so CatchFish is not called again for the same fish.
        if (caught) return;
        // Scaled by the frame time, so power 10 takes 10 health a second at any frame rate, or
        // about 0.167 in one frame at 60 a second.
        health -= Damage * GetEngine().GetTime().delta;
        if (health <= 0.0f) {
            health = 0.0f;
            caught = dealer.CatchFish(*this);
            // A refused catch leaves a little health, so the fish is still alive and another hit
            // can try the catch again.
            if (!caught) health = 0.01f;
        }
    }
    void GotInRadious(game::Carrier&) override { log.push_back("in"); }
    void OutofRadious(game::Carrier&) override { log.push_back("out"); }
    bool Hook(game::Carrier& ship) override {
        // One carrier at a time: a fish already held turns down the next one, even the carrier
        // that holds it.
        if (!hookable || hookedBy || caught) return false;
        hookedBy = &ship;
        log.push_back("hook");
        return true;
    }
    void UnHook() override {
        hookedBy = nullptr;
        log.push_back("unhook");
    }
    eng::Component& HookableComponent() override { return *this; }
    // The pool hands the same object out again, and a fish still marked as caught would refuse
    // every hook and ignore all damage.
    void OnSpawn() override {
        caught = false;
        hookedBy = nullptr;
    }
};

class CarrierFixture {
public:
    CarrierFixture() {
        // The factory captures this fixture and builds in its engine, so it is registered anew by
        // every fixture.
        game::Pool::RegisterTemplate("TestFish", [this] { return MakeFishObject(); });
        carrierObject = engine.CreateObject("Carrier");
        carrier = carrierObject->AddComponent<TestCarrier>();
        auto* hold = engine.CreateObject("Hold", carrierObject);
        hold->SetLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f));
        carrier->CurrentPack = hold->AddComponent<game::CarrierPack_Ship>();
        // The default fish of level 1 can be hooked at this level, while one of level 4 is beyond
        // it.
        carrier->FishingLevel = 3;
        carrier->FishingPower = 10.0f;
        carrier->SetCapacityAmount(5);
    }

    TestCarrier* AddCarrier(const std::string& name) {
        auto* o = engine.CreateObject(name);
        auto* c = o->AddComponent<TestCarrier>();
        c->CurrentPack = o->AddComponent<game::CarrierPack_Ship>();
        c->FishingLevel = 3;
        c->SetCapacityAmount(5);
        return c;
    }

    // Takes a fish from the pool, so it may be one that was caught earlier. Level, health and kind
    // are set after Spawned, and the log is emptied last, so the test starts with a blank record.
    TestFish* Fish(int32_t level = 1, float health = 10.0f, game::ItemType type = game::ItemType::ClownFish) {
        auto* f = dynamic_cast<TestFish*>(
            game::Pool::Of("TestFish")
                .Get(nullptr, glm::vec3(4.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0), true));
        f->Spawned();
        f->level = level;
        f->health = health;
        f->Type = type;
        f->hookable = true;
        f->log.clear();
        return f;
    }

    static eng::Collider& ColliderOf(TestFish* f) { return *f->Col.Get(); }
    // Calls the trigger handler directly, without any physics contact, so the test alone decides
    // who enters and in what order. Without a carrier given, the fixture's own is meant.
    void Enter(TestFish* f, game::Carrier* c = nullptr) {
        (c ? c : carrier)->OnFishTriggerEnter(ColliderOf(f));
    }
    void Exit(TestFish* f, game::Carrier* c = nullptr) {
        (c ? c : carrier)->OnFishTriggerExit(ColliderOf(f));
    }
    void Frames(int n, float dt = kFrame) { engine.Run(n, dt); }

    eng::Engine engine;
    eng::GameObject* carrierObject = nullptr;
    TestCarrier* carrier = nullptr;

private:
    eng::GameObject* MakeFishObject() {
        auto* o = engine.CreateObject("Fish");
        o->SetTag("Hookable");
        auto* f = o->AddComponent<TestFish>();
        auto* col = o->AddComponent<eng::SphereCollider>();
        col->isTrigger = true;
        f->Col = col;
        // Half a second is 30 frames, so the tests that run 40 after a catch see the fish landed.
        f->PickDuration = 0.5f;
        f->ArcAmount = 1.0f;
        return o;
    }
};

} // namespace itemtest
