#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/RunLedger.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiDriver.h"
#include "game/aquarium/Aquarium.h"
#include "game/cash/CashArea.h"
#include "game/cash/CashStack.h"
#include "game/core/LevelLoad.h"
#include "game/customers/Cashier.h"
#include "game/economy/CurrencyManager.h"
#include "game/player/PlayerController.h"
#include "scenario/support/WorldRun.h"

namespace {

using app::autoplay::AutoPlayer;
using app::autoplay::Goal;
using app::autoplay::RunLedger;
using scenario::kFrame;

// World 1 from the shipped content, played by the autoplay player with the books kept.
class Autoplay : public ::testing::Test {
protected:
    void Start(std::unique_ptr<eng::MemoryPrefs> prefs) {
        engine = scenario::StartRun(
            std::move(prefs), [](eng::Engine& e) { return game::PlayerController::Instance(e) != nullptr; });
        ASSERT_NE(Player(), nullptr) << "world 1 never came up";
        ledger = std::make_unique<RunLedger>(*engine);
        player = std::make_unique<AutoPlayer>(*engine);
    }
    void TearDown() override {
        player.reset();
        ledger.reset();
    }
    void Seconds(float s) { engine->Run(static_cast<int>(s * 60.0f + 0.5f), kFrame); }
    game::PlayerController* Player() const { return game::PlayerController::Instance(*engine); }
    int32_t Cash() const { return game::CurrencyManager::Instance(*engine)->GetAmount(game::ItemType::Cash); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<RunLedger> ledger;
    std::unique_ptr<AutoPlayer> player;
};

// A fresh start has the money for the first tank pad and nothing it may catch yet: the player
// walks there on the joystick, stands while the pad drains, and the books show one unlock.
TEST_F(Autoplay, FreshStartWalksToTheFirstPadAndPaysIt) {
    Start(std::make_unique<eng::MemoryPrefs>());
    ASSERT_EQ(Cash(), 100);
    Seconds(60.0f);
    const auto* pad = engine->Find("World1_Unlocks/TankPad_1")->GetComponent<game::CashArea>();
    EXPECT_TRUE(pad->Closed);
    EXPECT_EQ(Cash(), 100 - pad->Price);
    EXPECT_EQ(ledger->Figures().unlockTimes.size(), 1u);
    EXPECT_EQ(ledger->Failure(), "");
    const nlohmann::ordered_json report = ledger->Report(engine->GetPrefs());
    EXPECT_EQ(report["cash_spent"], pad->Price);
    EXPECT_EQ(report["spots_unlocked"], 1);
}

// Notes on the pile wait until they are worth the walk: the wallet pays the first pad alone, and
// the pile is picked up when it makes up what the wallet lacks for the second (50 left of 100, 150
// asked); the books count the pile as earned.
TEST_F(Autoplay, PicksUpThePileWhenItMakesUpTheNextPrice) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetInt("World_1SavedCash", 245);
    Start(std::move(prefs));
    const auto* pile = engine->Find("World1_Unlocks/CashStack")->GetComponent<game::CashStack>();
    for (int i = 0; i < 30 && ledger->Figures().unlockTimes.empty(); ++i)
        Seconds(1.0f);
    ASSERT_EQ(ledger->Figures().unlockTimes.size(), 1u);
    EXPECT_EQ(pile->CashAmount, 245) << "the wallet alone affords the first pad";
    for (int i = 0; i < 60 && ledger->Figures().unlockTimes.size() < 2; ++i)
        Seconds(1.0f);
    EXPECT_EQ(ledger->Figures().unlockTimes.size(), 2u);
    EXPECT_EQ(pile->CashAmount, 0) << "the pile made up the second pad's price";
    const nlohmann::ordered_json report = ledger->Report(engine->GetPrefs());
    EXPECT_GE(report["cash_earned"].get<int>(), 245);
    EXPECT_GE(report["cash_spent"].get<int>(), 50 + 150);
    EXPECT_EQ(Cash(), 100 + report["cash_earned"].get<int>() - report["cash_spent"].get<int>());
    EXPECT_EQ(ledger->Failure(), "");
}

// With clown fish open to it, the player swims out to the sea and catches until the pack is full;
// every catch is in the pack.
TEST_F(Autoplay, CatchesInTheSeaUntilThePackIsFull) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetInt("player_Level_", 1);
    prefs->SetInt("World_1_TankSpot_1CashArea", 0); // the first tank is paid
    Start(std::move(prefs));
    for (int i = 0; i < 300 && Player()->HasStoreSpace(); ++i)
        Seconds(1.0f);
    EXPECT_FALSE(Player()->HasStoreSpace())
        << "the pack never filled; goal " << GoalName(player->CurrentGoal());
    EXPECT_GE(ledger->Figures().fishCaught, Player()->InventoryCapacity());
    EXPECT_EQ(ledger->Failure(), "");
}

// A full pack goes to the open tank of its kind: the player swims back, walks up the shore and into
// the aquarium, stands while the fish are poured, goes fishing again and comes back; the books
// follow every fish from the pack into the tank and on to the buyers.
TEST_F(Autoplay, PoursFullPacksIntoTheOpenTank) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetInt("player_Level_", 1);
    prefs->SetInt("World_1_TankSpot_1CashArea", 0);
    Start(std::move(prefs));
    Seconds(0.5f);
    const auto* tank = engine->Find("World1_Tanks/Tank_1")->GetComponent<game::Aquarium>();
    ASSERT_TRUE(tank->IsOpen());
    for (int i = 0; i < 600 && ledger->Figures().fishPoured < 10; ++i)
        Seconds(1.0f);
    EXPECT_GE(ledger->Figures().fishPoured, 10) << "goal " << GoalName(player->CurrentGoal());
    EXPECT_EQ(ledger->Failure(), "");
}

// Someone waits in line at the desk: the player walks into the desk's zone and stays while the
// line lasts.
TEST_F(Autoplay, StandsAtTheDeskWhileBuyersWaitInLine) {
    Start(std::make_unique<eng::MemoryPrefs>());
    game::Cashier* desk = engine->FindObjectOfType<game::Cashier>();
    ASSERT_NE(desk, nullptr) << "world 1 has no cashier desk";
    desk->GetCustomerIndex(); // a buyer took a place in the line
    for (int i = 0; i < 60 && !desk->IsPlayerIn; ++i)
        Seconds(1.0f);
    EXPECT_TRUE(desk->IsPlayerIn) << "goal " << GoalName(player->CurrentGoal());
    Seconds(5.0f);
    EXPECT_TRUE(desk->IsPlayerIn) << "left the desk while the line lasted";
    EXPECT_EQ(player->CurrentGoal(), Goal::Cashier);
}

// An open panel covers play: the player presses its close button, as a finger does.
TEST_F(Autoplay, ClosesAnOpenPanel) {
    Start(std::make_unique<eng::MemoryPrefs>());
    player.reset(); // open the panel first, undisturbed
    ASSERT_TRUE(eng::PressButton(*engine, "Hud/SettingsButton"));
    Seconds(0.5f);
    eng::GameObject* panel = engine->Find("Hud/SettingsPanel");
    ASSERT_TRUE(panel->ActiveInHierarchy());
    player = std::make_unique<AutoPlayer>(*engine);
    Seconds(1.0f);
    EXPECT_FALSE(panel->ActiveInHierarchy());
}

// Every pad of world 1 paid, the gate's included: the player walks through the gate once its level
// lets it through, world 2 comes up with the saved wallet carried over and the books still hold; below
// the gate's level it stays in world 1.
TEST_F(Autoplay, WalksThroughTheOpenGateFromItsLevel) {
    struct Case {
        int level;
        bool crosses; // the player's switch
        bool across;  // where it should be a minute later
    };
    for (const Case c : {Case{4, true, true}, Case{3, true, false}, Case{4, false, false}}) {
        SCOPED_TRACE("fishing level " + std::to_string(c.level) + (c.crosses ? "" : ", crossing off"));
        auto prefs = std::make_unique<eng::MemoryPrefs>();
        prefs->SetInt("player_Level_", c.level);
        for (const char* key :
             {"World_1_TankSpot_1CashArea", "World_1_TankSpot_2CashArea", "World_1_TankSpot_3CashArea",
              "World_1_TankSpot_4CashArea", "World_1_SwitchTo_3CashArea"})
            prefs->SetInt(key, 0);
        Start(std::move(prefs));
        player->SetCrossesGates(c.crosses);
        const int32_t cash = Cash();
        for (int i = 0; i < 60 && game::LevelLoad::Static(*engine).CurrentSceneIndex == 2; ++i)
            Seconds(1.0f);
        if (c.across) {
            EXPECT_EQ(game::LevelLoad::Static(*engine).CurrentSceneIndex, 3) << "never went through the gate";
            Seconds(2.0f);
            EXPECT_EQ(ledger->Report(engine->GetPrefs())["world"], 2);
            EXPECT_GE(engine->GetPrefs().GetInt("Currency_Cash"), cash) << "the wallet did not come along";
        } else {
            EXPECT_EQ(game::LevelLoad::Static(*engine).CurrentSceneIndex, 2)
                << "went through a gate that was locked or not to be crossed";
        }
        EXPECT_EQ(ledger->Failure(), "");
        TearDown();
    }
}

// The books catch money or fish that appear or vanish outside the game's own records.
TEST_F(Autoplay, BrokenBooksAreReported) {
    struct Case {
        const char* name;
        void (*tamper)(eng::Engine&);
        const char* message;
    };
    const Case cases[] = {
        {"cash spent without a record",
         [](eng::Engine& e) { game::CurrencyManager::Instance(e)->Spend(game::ItemType::Cash, 10, ""); },
         "wallet 90 is not start 100"},
        {"fish put in the pack without a catch",
         [](eng::Engine& e) {
             game::PlayerController::Instance(e)->AddToInventory(game::ItemType::ClownFish, 1);
         },
         "fish unaccounted for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::make_unique<eng::MemoryPrefs>());
        player.reset();
        std::string told;
        ledger->onFailure = [&](const std::string& what) { told = what; };
        Seconds(2.5f); // the world's saved things are back
        ASSERT_EQ(ledger->Failure(), "");
        c.tamper(*engine);
        Seconds(0.1f);
        EXPECT_NE(ledger->Failure().find(c.message), std::string::npos) << ledger->Failure();
        EXPECT_EQ(told, ledger->Failure());
        TearDown();
    }
}

} // namespace
