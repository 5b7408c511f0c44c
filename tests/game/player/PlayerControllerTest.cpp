/*
 * Runs the player controller with its figure, joystick and panels, and checks what it stores, when
 * it accepts input and how its modes change capacity and speed. A test first writes any stored
 * values it needs, then calls MakePlayer, because the controller reads them when it starts;
 * Revisit shows what a later visit finds. Much of the rest turns on plugging: panels, ships, deep
 * dives and shows unplug the player from the joystick and have to plug it back in at the right
 * moment. Animation events are called by hand, in the order the animation would send them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/services/ServiceLog.h"
#include "game/items/CarrierPack.h"
#include "game/player/DeepDive.h"
#include "game/player/PlayerControllerNavMesh.h"
#include "game/player/PlayerFixture.h"

namespace {

using game::ItemType;
using test::kFrame;
using test::PlayerFixture;

class PlayerControllerTest : public PlayerFixture {
protected:
    eng::Prefs& prefs = engine.GetPrefs();
    // A kind's key is this prefix followed by its name, such as World_1Player_Storage_Crab.
    const std::string storage = "World_1Player_Storage_";
};

TEST_F(PlayerControllerTest, FreshWorldStartsEmptyWithBaseCapacityPlusBonus) {
    MakePlayer(2);
    EXPECT_EQ(player->InventoryItems, 0);
    // The base of 5 plus the bonus of 2 passed to MakePlayer.
    EXPECT_EQ(player->InventoryCapacity(), 7);
    EXPECT_EQ(player->FishingLevel, 0);
    EXPECT_TRUE(player->IsPluged);
    EXPECT_EQ(game::PlayerController::Instance(engine), player);
    EXPECT_EQ(game::PlayerController::Char(engine), character);
    EXPECT_EQ(game::UIManager::PlayerFishingLevel(engine), 0);
}

TEST_F(PlayerControllerTest, BackpackIsSavedPerKindAndRestoredNextVisit) {
    MakePlayer();
    player->AddToInventory(ItemType::ClownFish, 3);
    player->AddToInventory(ItemType::Salmon, 1);
    player->AddToInventory(ItemType::Salmon, -1);
    Revisit();
    EXPECT_EQ(prefs.GetInt(storage + "ClownFish", -1), 3);
    // The default of -1 tells a stored 0 from a missing key: a kind that ran out is written as 0,
    // not left out.
    EXPECT_EQ(prefs.GetInt(storage + "Salmon", -1), 0);
    EXPECT_EQ(player->ItemCount(ItemType::ClownFish), 3);
    EXPECT_FALSE(player->HasItemType(ItemType::Salmon)) << "a kind stored at 0 is skipped";
    EXPECT_EQ(player->InventoryItems, 3);
}

// Values a player could edit on disk read as safe values, each with a line saying so.
TEST_F(PlayerControllerTest, BadStoredValuesReadSafely) {
    // One kind of bad value per key: a negative level reads as 0, a count that is too large is
    // held at 9999, and a currency, a text and a negative count are skipped. The good ClownFish
    // entry must still load, which makes 9999 + 2 = 10001 items; loading does not cut the pack
    // down to its capacity.
    prefs.SetInt("player_Level_", -3);
    prefs.SetInt(storage + "Crab", 50000);
    prefs.SetInt(storage + "Cash", 40);
    prefs.SetString(storage + "Lobster", "many");
    prefs.SetInt(storage + "SeaHorse", -7);
    prefs.SetInt(storage + "ClownFish", 2);
    MakePlayer();
    EXPECT_EQ(player->FishingLevel, 0);
    EXPECT_EQ(player->ItemCount(ItemType::Crab), 9999);
    EXPECT_FALSE(player->HasItemType(ItemType::Cash));
    EXPECT_FALSE(player->HasItemType(ItemType::Lobster));
    EXPECT_FALSE(player->HasItemType(ItemType::SeaHorse));
    EXPECT_EQ(player->ItemCount(ItemType::ClownFish), 2);
    EXPECT_EQ(player->InventoryItems, 10001);
    const auto& log = engine.State<eng::ServiceLog>();
    EXPECT_TRUE(log.Contains("player_Level_ holds -3"));
    EXPECT_TRUE(log.Contains("Player_Storage_Crab holds 50000"));
    EXPECT_TRUE(log.Contains("Player_Storage_Cash names a currency"));
}

// A level beyond any world's (an edited store) would overflow what is worked out from it.
TEST_F(PlayerControllerTest, StoredLevelAboveTheMaximumReadsAsTheMaximumAndRisesNoFurther) {
    // The largest 32-bit value, where adding even 1 would overflow. It is held at the maximum on
    // reading, and the later rise writes 9999 back over it.
    prefs.SetInt("player_Level_", std::numeric_limits<int32_t>::max());
    MakePlayer();
    EXPECT_EQ(player->FishingLevel, game::PlayerController::MaxFishingLevel);
    EXPECT_TRUE(engine.State<eng::ServiceLog>().Contains("player_Level_ holds 2147483647; read as 9999"));
    player->IncreaseFishingLevel(1);
    EXPECT_EQ(player->FishingLevel, game::PlayerController::MaxFishingLevel);
    EXPECT_EQ(prefs.GetInt("player_Level_"), game::PlayerController::MaxFishingLevel);
}

TEST_F(PlayerControllerTest, StoredLevelIsAnnouncedAtStartAndEveryRiseIsSaved) {
    prefs.SetInt("player_Level_", 3);
    std::vector<int> heard;
    // Added directly and not through MakePlayer, so that the handler is in place before the first
    // step, which is when the stored level is announced.
    player = figure->AddComponent<game::PlayerController>();
    player->OnFishingLevelIncrease.Add([&](int level) { heard.push_back(level); });
    engine.Step(kFrame);
    EXPECT_EQ(heard, (std::vector<int>{3}));
    player->IncreaseFishingLevel(1);
    EXPECT_EQ(heard, (std::vector<int>{3, 4}));
    EXPECT_EQ(prefs.GetInt("player_Level_"), 4);
    EXPECT_EQ(game::UIManager::PlayerFishingLevel(engine), 4);
}

TEST_F(PlayerControllerTest, JoystickDrivesTheFigureAndPlugsNeverSubscribeTwice) {
    MakePlayer();
    EXPECT_EQ(input->Drag.Count(), 1u);
    player->Plug(true);
    // A second subscription would pass each joystick event to the figure twice, so plugging in
    // again must leave the count at 1.
    EXPECT_EQ(input->Drag.Count(), 1u);
    input->Drag.Invoke({1, 0, 0}, 1.0f);
    EXPECT_GT(character->Speed, 0.0f);

    player->Plug(false);
    EXPECT_EQ(input->Drag.Count(), 0u);
    EXPECT_EQ(character->Speed, 0.0f) << "unplugging stops the figure";
    EXPECT_FALSE(character->CanMove);
    player->Plug(true, false);
    // With the second argument true, unplugging takes away input but leaves movement on, so code
    // can still walk the figure.
    player->Plug(false, true);
    EXPECT_TRUE(character->CanMove) << "kept movement";
    EXPECT_FALSE(character->CanGetInput);
}

TEST_F(PlayerControllerTest, TouchStartAndEndTellTakersWhetherThePlayerStandsStill) {
    MakePlayer();
    std::vector<bool> stopped;
    // The flag is the reverse of the touch: a finger going down reports false, as the player is
    // about to move, and lifting it reports true.
    player->OnDeplete().Add([&](game::IItemContainer&, bool s) { stopped.push_back(s); });
    input->OnDrag.Invoke(true);
    input->OnDrag.Invoke(false);
    EXPECT_EQ(stopped, (std::vector<bool>{false, true}));
}

// The player stands still while any panel is open, however many open at once.
TEST_F(PlayerControllerTest, PanelsUnplugUntilTheLastOneCloses) {
    MakePlayer();
    hub->OnOpenPanel.Invoke(true);
    // Two panels are open now, so one close is not enough and the second plugs the player in. The
    // extra close further down has no open to match and must not upset the state.
    hub->OnOpenPanel.Invoke(true);
    EXPECT_FALSE(player->IsPluged);
    hub->OnOpenPanel.Invoke(false);
    EXPECT_FALSE(player->IsPluged);
    hub->OnOpenPanel.Invoke(false);
    EXPECT_TRUE(player->IsPluged);
    hub->OnOpenPanel.Invoke(false);
    EXPECT_TRUE(player->IsPluged);

    player->BoardShip(true);
    hub->OnOpenPanel.Invoke(true);
    hub->OnOpenPanel.Invoke(false);
    EXPECT_FALSE(player->IsPluged) << "on board the panels do not plug the player back in";
    player->BoardShip(false);
    EXPECT_TRUE(player->IsPluged);
}

// Held capacities: frenzy doubles the base, boarding adds 4; each gives the upgrade's value back.
TEST_F(PlayerControllerTest, ModesHoldTheCapacityAndGiveItBack) {
    MakePlayer(1);
    // The bonus of 1 is added after the mode's change. Frenzy gives 8 x 2 + 1 = 17, and the
    // upgrade to 11 made meanwhile shows when it ends, as 11 + 1 = 12. On board it is 8 + 4 + 1 =
    // 13, and back ashore 9. A mode that saved the old capacity and restored it would lose the
    // upgrade.
    player->SetPlayerCapcity(8);
    ASSERT_EQ(player->InventoryCapacity(), 9);

    player->FrenzyMode(true);
    EXPECT_EQ(player->InventoryCapacity(), 17);
    EXPECT_EQ(player->MaxHookedFishes, 3);
    EXPECT_EQ(catchZone->LocalScale(), glm::vec3(7.0f));
    EXPECT_FLOAT_EQ(character->SwimSpeedMult, 1.3f);
    player->SetPlayerCapcity(11); // bought during the mode
    EXPECT_EQ(player->InventoryCapacity(), 17);
    player->FrenzyMode(false);
    EXPECT_EQ(player->InventoryCapacity(), 12);
    EXPECT_EQ(player->MaxHookedFishes, 1);
    EXPECT_EQ(catchZone->LocalScale(), glm::vec3(5.0f));

    player->SetPlayerCapcity(8);
    player->BoardShip(true);
    EXPECT_EQ(player->InventoryCapacity(), 13);
    EXPECT_EQ(character->CurrentState, game::FootingState::Void);
    EXPECT_FALSE(model->ActiveSelf()) << "the figure is hidden on board";
    player->BoardShip(false);
    EXPECT_EQ(player->InventoryCapacity(), 9);
    EXPECT_TRUE(model->ActiveSelf());
    EXPECT_EQ(character->CurrentState, game::FootingState::Ground);
}

TEST_F(PlayerControllerTest, EndingFrenzyOverfullLeavesThePlayerFull) {
    MakePlayer();
    player->SetPlayerCapcity(8);
    player->FrenzyMode(true);
    // Twelve items fit in the doubled capacity of 16, so the pack is not full and the swim
    // multiplier stays at 0.5. When the capacity falls back to 8 the player holds more than fits,
    // which has to count as full and not just as an exact match.
    player->AddToInventory(ItemType::ClownFish, 12);
    EXPECT_FLOAT_EQ(character->SwimSpeedMultiplier, 0.5f);
    player->FrenzyMode(false);
    EXPECT_EQ(player->InventoryCapacity(), 8);
    EXPECT_FALSE(player->HasStoreSpace());
    EXPECT_TRUE(player->InRangeFishes.empty());
    EXPECT_FLOAT_EQ(character->SwimSpeedMultiplier, 0.65f) << "a full pack swims faster";
}

TEST_F(PlayerControllerTest, FullNoticeNagsAtMostOncePerSecond) {
    MakePlayer();
    player->AddToInventory(ItemType::ClownFish, 5);
    int nags = 0;
    float last = player->PreNotifTime;
    // 183 frames are 3.05 s. The first notice can come 1.5 s after the count change and the next a
    // second later, at 2.5 s; a third would need 3.5 s.
    for (int i = 0; i < 183; ++i) { // a fish keeps entering range every frame for about 3 s
        player->MaxPickup();
        // PreNotifTime moves when a notice is given, so a change in it is counted as one. The
        // comma keeps both updates under the if.
        if (player->PreNotifTime != last) ++nags, last = player->PreNotifTime;
        engine.Step(kFrame);
    }
    EXPECT_EQ(nags, 2) << "not within 1.5 s of the last count change, then once a second";
}

TEST_F(PlayerControllerTest, InventoryEventsFollowEveryCountChange) {
    MakePlayer();
    std::vector<std::pair<ItemType, int>> updates;
    player->OnInventoryUpdate.Add([&](ItemType k, int c) { updates.emplace_back(k, c); });
    player->AddToInventory(ItemType::Crab, 2);
    player->AddToInventory(ItemType::Crab, -1);
    // Listeners get the new total of the kind, not the amount added: 2 after adding two, then 1
    // after taking one away.
    EXPECT_EQ(updates, (std::vector<std::pair<ItemType, int>>{{ItemType::Crab, 2}, {ItemType::Crab, 1}}));
}

TEST_F(PlayerControllerTest, BikeIsOnFromTheStartAndSpeedsUpWalking) {
    MakePlayer();
    EXPECT_FLOAT_EQ(character->WalkSpeedMult, 1.5f);
    player->BikeMode(false);
    EXPECT_FLOAT_EQ(character->WalkSpeedMult, 1.0f);
}

TEST_F(PlayerControllerTest, DeepDiveHoldsThePlayerUntilItsFinishEvent) {
    auto* dive = model->AddComponent<game::DeepDive>();
    MakePlayer();
    player->deepDive = dive;
    std::vector<std::string> steps;
    // The player stays unplugged and the body kinematic, so physics does not pull at the figure
    // while the animation moves the model. The pick event runs its callback and releases nothing;
    // the finish event gives control back and returns the model to the figure's origin, undoing
    // the offset set below.
    player->DiveDeep([&] { steps.push_back("pick"); }, [&] { steps.push_back("finish"); });
    EXPECT_FALSE(player->IsPluged);
    EXPECT_TRUE(body->isKinematic);
    dive->Dive_Pick();
    EXPECT_EQ(steps, (std::vector<std::string>{"pick"}));
    EXPECT_FALSE(player->IsPluged);
    model->SetLocalPosition({0, -4, 2}); // where the animation took the model
    dive->Dive_Finish();
    EXPECT_EQ(steps, (std::vector<std::string>{"pick", "finish"}));
    EXPECT_TRUE(player->IsPluged);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(model->LocalPosition(), glm::vec3(0.0f));
}

TEST_F(PlayerControllerTest, UnreachableNavigationPlacesThePlayerAtOnce) {
    auto* nav = figure->AddComponent<game::PlayerControllerNavMesh>();
    MakePlayer();
    int reached = 0;
    nav->DestinationReached.Add([&] { ++reached; });
    // No step runs before the checks, so the placement and the DestinationReached event both
    // happen inside this call.
    nav->SetDestination({3, 0, -4});
    EXPECT_EQ(reached, 1);
    EXPECT_NEAR(figure->Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(figure->Position().z, -4.0f, 1e-4f);
    EXPECT_FALSE(nav->IsMoving);
    EXPECT_FALSE(player->IsPluged) << "the caller plugs input back in";
}

TEST_F(PlayerControllerTest, SunglassesShowHoldsThePlayerUntilItsLastEvent) {
    eng::GameObject* hand = engine.CreateObject("Hand", model);
    eng::GameObject* head = engine.CreateObject("HeadBone", model);
    head->SetLocalPosition({0, 1.6f, 0});
    eng::GameObject* glasses = engine.CreateObject("Sunglass", figure);
    glasses->SetActive(false);
    MakePlayer();
    player->RightHand = hand;
    player->HeadBone = head;
    player->Sunglass = glasses;

    // The glasses start hidden under the figure, move to the right hand at a fixed local offset,
    // then go to the head. The last move keeps their world pose, so they do not jump between
    // bones. Control comes back at Sunglass_Finish, while the glasses stay on until the income
    // bonus ends.
    player->DoubleIncome(true);
    EXPECT_FALSE(player->IsPluged);
    EXPECT_NEAR(model->Forward().z, -1.0f, 1e-4f) << "facing the camera";
    player->Sunglass_Activate();
    EXPECT_TRUE(glasses->ActiveSelf());
    EXPECT_EQ(glasses->Parent(), hand);
    EXPECT_EQ(glasses->LocalPosition(), glm::vec3(0.118f, -0.366f, 0.592f));
    const glm::vec3 worldBefore = glasses->Position();
    player->Sunglass_PutOn();
    EXPECT_EQ(glasses->Parent(), head);
    EXPECT_NEAR(glm::distance(glasses->Position(), worldBefore), 0.0f, 1e-4f) << "keeps its world pose";
    player->Sunglass_Finish();
    EXPECT_TRUE(player->IsPluged);
    player->DoubleIncome(false);
    EXPECT_FALSE(glasses->ActiveSelf());
}

TEST_F(PlayerControllerTest, CarriedTankSwapsThePackAndBack) {
    eng::GameObject* bagObject = engine.CreateObject("Bag", model);
    auto* bag = bagObject->AddComponent<game::CarrierPack_Bag>();
    eng::GameObject* tankObject = engine.CreateObject("Tank", model);
    auto* tank = tankObject->AddComponent<game::CarrierPack_tong>();
    tank->LocalPoses = {{0, 0, 0}};
    tank->Size = {1.0f};
    // The tank starts hidden and the bag is the current pack, the state the swap expects.
    // ActivateTong has to change the current pack and the visibility of both objects together, and
    // going back must leave the tank empty at index 0.
    tankObject->SetActive(false);
    MakePlayer();
    player->Back_Pack = bag;
    player->Tong_Pack = tank;
    player->CurrentPack = bag;

    player->ActivateTong(true);
    EXPECT_EQ(player->CurrentPack.Get(), tank);
    EXPECT_TRUE(tankObject->ActiveSelf());
    EXPECT_FALSE(bagObject->ActiveSelf());
    player->ActivateTong(false);
    EXPECT_EQ(player->CurrentPack.Get(), bag);
    EXPECT_FALSE(tankObject->ActiveSelf());
    EXPECT_TRUE(bagObject->ActiveSelf());
    EXPECT_EQ(tank->CurrentIndex, 0);
}

} // namespace
