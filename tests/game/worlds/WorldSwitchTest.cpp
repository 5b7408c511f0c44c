/*
 * Checks when a gate between worlds loads its scene and when it shows its lock instead. The
 * fixture wires a gate that needs level 4 and leads to scene 3, plus a player and a worker body.
 * The tests set the level source and the paid state, call the trigger handlers directly, and then
 * let time run before reading the scene index or the lock.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/economy/WalletFixture.h"
#include "game/support/StandInPlayer.h"
#include "game/worlds/WorldSwitch.h"

using game::LevelLoad;
using game::WorldSwitch;

namespace {

class Gate : public test::WalletFixture {
protected:
    void BuildWorld() override {
        WalletFixture::BuildWorld();
        eng::GameObject* o = engine->CreateObject("Gate");
        // Inactive while it is wired, so the gate wakes with its collider, lock and settings
        // already set.
        o->SetActive(false);
        gate = o->AddComponent<WorldSwitch>();
        gate->Col = o->AddComponent<eng::BoxCollider>();
        gate->Col->SetEnabled(false);
        lock = engine->CreateObject("Lock", o);
        lock->SetActive(false);
        gate->Lock = lock->AddComponent<game::AnimationPlayer>();
        gate->RequiredLevel = 4;
        gate->TargetScene = 3;
        gate->ToOverworld = toOverworld;
        gate->OnLockEntrance.Add([this] { ++lockShown; });
        o->SetActive(true);
        for (bool isPlayer : {true, false}) {
            eng::GameObject* w = engine->CreateObject(isPlayer ? "Player" : "Worker");
            w->SetTag("Carrier");
            w->AddComponent<test::StandInPlayer>()->player = isPlayer;
            (isPlayer ? playerBody : workerBody) = w->AddComponent<eng::BoxCollider>();
        }
    }
    void Level(int level) {
        game::UIManager::SetFishingLevelSource(*engine, [level] { return level; });
    }

    // BuildWorld copies this into the gate, so a test has to set it before Boot.
    bool toOverworld = false;
    WorldSwitch* gate = nullptr;
    eng::GameObject* lock = nullptr;
    eng::BoxCollider *playerBody = nullptr, *workerBody = nullptr;
    int lockShown = 0;
};

TEST_F(Gate, APaidGateOneLevelShortShowsTheLockAndLoadsNothing) {
    Boot();
    Enter();
    Level(3);
    gate->JustUnlocked();
    EXPECT_TRUE(gate->HasPaid());
    gate->CheckTriggerEnter(*playerBody);
    // Both enter handlers run for one visit, yet the entrance notice is expected once.
    gate->OnTriggerEnter(*playerBody);
    Seconds(1.5f);
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), 2);
    EXPECT_TRUE(lock->ActiveSelf());
    EXPECT_EQ(lockShown, 1);
    gate->CheckTriggerExit(*playerBody);
    Seconds(0.5f);
    EXPECT_FALSE(lock->ActiveSelf());
}

TEST_F(Gate, OnlyThePlayerPassesAPaidGateAtItsLevel) {
    Boot();
    Enter();
    Level(4);
    // The level is already enough here, so payment alone holds the gate shut; the worker's attempt
    // then comes after payment, leaving only who enters to decide.
    gate->OnTriggerEnter(*playerBody);
    Seconds(1.5f);
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), 2) << "unpaid";
    gate->Unlock(true);
    gate->OnTriggerEnter(*workerBody);
    Seconds(1.5f);
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), 2) << "a worker never loads a world";
    gate->OnTriggerEnter(*playerBody);
    Seconds(1.5f);
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), 3);
}

TEST_F(Gate, AnOverworldGateIgnoresItsTargetScene) {
    toOverworld = true;
    Boot();
    Enter();
    Level(9);
    gate->Unlock(true);
    gate->OnTriggerEnter(*playerBody);
    Seconds(1.5f);
    EXPECT_EQ(LevelLoad::CurrentSceneIndex(), LevelLoad::OverWorldIndex);
}

TEST_F(Gate, ALockShownOnRequestHidesItselfAfterTwoSeconds) {
    Boot();
    Enter();
    gate->OnLocked();
    // 1.9 s and then 2.2 s in all bracket the two-second limit, with no exit call that could hide
    // the lock.
    Seconds(1.9f);
    EXPECT_TRUE(lock->ActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(lock->ActiveSelf());
}

} // namespace
