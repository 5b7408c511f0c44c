/*
 * Plays the purchase and filling of a tank on a complete engine, checking the scene objects, the
 * customer totals, the panel and the store against each other. The fixture places the player
 * directly instead of steering, raises the standing-still event by hand and presses the panel's
 * buttons by path. Between those actions it steps whole frames so that payments, clips and flying
 * fish can finish. State passes from one run to the next only through the preference store, so a
 * save has to come before the copy that feeds a restart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/ui/UiDriver.h"
#include "game/aquarium/Aquarium.h"
#include "game/aquarium/ShowCasePanel.h"
#include "game/aquarium/TankCalculator.h"
#include "game/cash/CashArea.h"
#include "game/core/LevelLoad.h"
#include "game/customers/CustomerManager.h"
#include "game/economy/CurrencyManager.h"
#include "game/fishing/Fish.h"
#include "game/player/PlayerController.h"
#include "game/ui/UIManager.h"
#include "scenario/support/WorldRun.h"

namespace {

using game::ItemType;
using scenario::kFrame;

// World 1 from the shipped content with the real player: buy the first tank, see the new-fish
// panel come and go, pour the pack into the tank, and find the tank as it was after a restart.
class TankScenario : public ::testing::Test {
protected:
    // Can be called again in the same test: the new engine replaces the old one, so player, tank
    // or object pointers taken before the call must be looked up afresh.
    void Start(std::unique_ptr<eng::MemoryPrefs> prefs) {
        engine = scenario::StartRun(
            std::move(prefs), [](eng::Engine& e) { return game::PlayerController::Instance(e) != nullptr; });
        ASSERT_NE(Player(), nullptr) << "world 1 never came up";
        Seconds(0.2f);
    }
    // Rounds to the nearest frame, so 0.05 seconds is 3 frames and 0.1 seconds is 6.
    void Seconds(float s) { engine->Run(static_cast<int>(s * 60.0f + 0.5f), kFrame); }
    game::PlayerController* Player() const { return game::PlayerController::Instance(*engine); }
    eng::GameObject* Find(const char* path) const { return engine->Find(path); }
    // Gives null both when the object is missing and when it has no Aquarium. A tank that is still
    // switched off is found too, which lets the test check that it is hidden.
    game::Aquarium* Tank(int i) const {
        const std::string path = "World1_Tanks/Tank_" + std::to_string(i);
        eng::GameObject* o = engine->Find(path);
        return o ? o->GetComponent<game::Aquarium>() : nullptr;
    }
    // Moves the player in one jump, then runs 6 frames so the scene can react to the new position
    // before the caller goes on.
    void PlaceAt(glm::vec3 at) {
        Player()->Object().SetPosition(at);
        Seconds(0.1f);
    }
    int32_t Carried(ItemType kind) const { return Player()->ItemCount(kind); }
    int32_t ManagerFish() const { return game::CustomerManager::FishCount(*engine); }
    // A window that is missing counts as hidden, and so does one whose parent is switched off.
    bool WindowShown() const {
        const eng::GameObject* w = Find("Hud/ShowCase/Window");
        return w && w->ActiveInHierarchy();
    }

    std::unique_ptr<eng::Engine> engine;
};

TEST_F(TankScenario, BuyTheFirstTankCloseThePanelPourThePackAndFindItAgainAfterARestart) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetInt("World_1Player_Storage_ClownFish", 5); // a full pack of clown fish
    Start(std::move(prefs));
    ASSERT_NE(Tank(1), nullptr);
    EXPECT_FALSE(Tank(1)->Object().ActiveSelf()) << "a tank shows only once its pad is paid";
    ASSERT_EQ(Carried(ItemType::ClownFish), 5);
    const int32_t level = Player()->FishingLevel;

    // Pay the first pad standing still on it.
    PlaceAt(Find("World1_Unlocks/TankPad_1")->Position() + glm::vec3(0, 0.9f, 0));
    // The player must already be on the pad when this event is raised, which is why PlaceAt and
    // its frames come first.
    Player()->OnDeplete().Invoke(*Player(), true);
    Seconds(3.0f);
    ASSERT_TRUE(Find("World1_Unlocks/TankPad_1")->GetComponent<game::CashArea>()->Closed);
    EXPECT_TRUE(Tank(1)->Object().ActiveInHierarchy());
    EXPECT_EQ(Player()->FishingLevel, level + 1);
    EXPECT_EQ(game::CustomerManager::BuyerTotalLimit(*engine), 3);
    bool told = false;
    for (const auto& e : engine->State<eng::Analytics>().Events())
        told = told || e.name == "Aquarium_Open:1";
    EXPECT_TRUE(told) << "the opening is told to analytics with the kind's level";
    ASSERT_TRUE(WindowShown()) << "the new-fish panel opened";
    EXPECT_FALSE(Player()->IsPluged) << "no walking while the panel is open";
    EXPECT_EQ(eng::LabelText(*engine, "Hud/ShowCase/Window/Card/Name"), "ClownFish");
    EXPECT_EQ(eng::LabelText(*engine, "Hud/ShowCase/Window/Card/LevelBadge/Level"),
              std::to_string(level + 1));

    // Take the free bonus, which closes the panel: the player walks again, and the bonus fish
    // the meter showed drop into the tank.
    Seconds(0.5f); // the opening clip
    EXPECT_FALSE(Find("Hud/ShowCase/Window/Card/ADBtn/ADBtn_Ad")->ActiveSelf()) << "the first bonus is free";
    const auto* meter = Find("Hud/ShowCase/Window/Card/Meter");
    ASSERT_TRUE(meter->ActiveInHierarchy());
    ASSERT_TRUE(eng::PressButton(*engine, "Hud/ShowCase/Window/Card/ADBtn"));
    eng::PressButton(*engine, "Hud/ShowCase/Window/Card/ADBtn"); // a second tap adds nothing
    Seconds(1.5f);
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(Player()->IsPluged) << "input came back with the close";
    // The bonus depends on where the meter stood at the press, so it is read here and reused in
    // the later sums.
    const int32_t bonus = Tank(1)->FishCount();
    // A second tap that paid the same amount again would give 4, 6 or 10, and none of these is
    // accepted.
    EXPECT_TRUE(bonus == 2 || bonus == 3 || bonus == 5) << bonus;
    // The fallback of 1 stands for a bonus that is still free, so this also fails when the key was
    // never written.
    EXPECT_FALSE(engine->GetPrefs().GetInt("ShowCaseAD", 1) == 1) << "the next bonus costs a video or gems";

    // Walk into the tank's front: the pack empties into it, one fish every pour step.
    PlaceAt(Tank(1)->Object().Position() + glm::vec3(0, 0.9f, -1.9f));
    Seconds(0.05f);
    EXPECT_GT(Carried(ItemType::ClownFish), 0) << "the pour takes its time";
    // No fish may be lost or counted twice halfway through the pour: with a bonus of 2, pack and
    // tank together must hold 7 at this moment too.
    EXPECT_EQ(Carried(ItemType::ClownFish) + Tank(1)->FishCount(), 5 + bonus);
    Seconds(3.0f);
    EXPECT_EQ(Carried(ItemType::ClownFish), 0);
    EXPECT_EQ(Tank(1)->FishCount(), 5 + bonus);
    // Only the first tank is open, so the manager's total must equal that tank's count.
    EXPECT_EQ(ManagerFish(), 5 + bonus);
    for (const auto& f : Tank(1)->CurrentFishs) {
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->IsFlying());
        EXPECT_TRUE(f->CanMove) << "landed fish swim";
        // Fish turn back at the swim area's edge, which lies a little inside the glass.
        const glm::vec3 d = f->Object().Position() - Tank(1)->Object().Position();
        EXPECT_LT(std::abs(d.x), 1.8f);
        EXPECT_LT(std::abs(d.z), 1.3f);
        EXPECT_GT(d.y, 0.3f);
        EXPECT_LT(d.y, 2.0f);
    }

    game::LevelLoad::CallSave(false);
    // The copy is taken from the running engine before Start replaces it, and it holds only what
    // the save above wrote to the store.
    Start(scenario::CopyOfStore(*engine));
    ASSERT_NE(Tank(1), nullptr);
    EXPECT_TRUE(Tank(1)->Object().ActiveInHierarchy());
    EXPECT_FALSE(Tank(2)->Object().ActiveSelf());
    EXPECT_EQ(Tank(1)->FishCount(), 5 + bonus);
    EXPECT_EQ(ManagerFish(), 5 + bonus);
    EXPECT_EQ(Carried(ItemType::ClownFish), 0);
    EXPECT_EQ(game::CustomerManager::BuyerTotalLimit(*engine), 3);
    EXPECT_FALSE(WindowShown()) << "a tank opened earlier opens no panel";
    EXPECT_TRUE(Player()->IsPluged);

    // Another world starts from no fish and no buyer places; world 1 keeps its tank.
    game::LevelLoad::LoadLevel(3);
    Seconds(3.0f);
    // LoadLevel takes a scene index while CurrentLevel counts worlds: the loader is scene 1 and
    // world 1 is scene 2, so scene 3 is world 2.
    EXPECT_EQ(game::LevelLoad::CurrentLevel(), 2);
    EXPECT_EQ(ManagerFish(), 0);
    EXPECT_EQ(game::CustomerManager::BuyerTotalLimit(*engine), 0);
    EXPECT_TRUE(game::CustomerManager::AllAquariums(*engine).empty());
    // World 1's tank is no longer in the scene, so its fish are checked through the count saved
    // under its key.
    EXPECT_EQ(engine->GetPrefs().GetInt("World_1Aquarium_ClownFish", 0), 5 + bonus);
}

// Runs the same purchase with a wallet on either side of the price of 5 gems: 7 pays and leaves 2,
// while 3 is refused and stays 3. Each pass starts its own engine and store, so nothing carries
// over from the first to the second.
TEST_F(TankScenario, ALaterBonusCostsGemsAndIsRefusedWithoutEnough) {
    for (const int gems : {7, 3}) {
        SCOPED_TRACE(gems);
        auto prefs = std::make_unique<eng::MemoryPrefs>();
        prefs->SetInt("ShowCaseAD", 0); // the free bonus was taken in an earlier world
        prefs->SetInt("Currency_Gem", gems);
        Start(std::move(prefs));
        PlaceAt(Find("World1_Unlocks/TankPad_1")->Position() + glm::vec3(0, 0.9f, 0));
        Player()->OnDeplete().Invoke(*Player(), true);
        Seconds(3.0f);
        ASSERT_TRUE(WindowShown());
        EXPECT_TRUE(Find("Hud/ShowCase/Window/Card/ADBtn/ADBtn_Ad")->ActiveSelf()) << "no longer free";
        ASSERT_TRUE(eng::PressButton(*engine, "Hud/ShowCase/Window/Card/GemBtn"));
        Seconds(1.5f);
        auto* wallet = game::CurrencyManager::Instance(*engine);
        if (gems >= 5) {
            EXPECT_EQ(wallet->GetAmount(ItemType::Gem), gems - 5);
            EXPECT_FALSE(WindowShown());
            // The meter's smallest bonus is 2, so this holds wherever it stopped.
            EXPECT_GE(Tank(1)->FishCount(), 2) << "the bonus fish came";
            EXPECT_TRUE(Player()->IsPluged);
        } else {
            EXPECT_EQ(wallet->GetAmount(ItemType::Gem), gems);
            EXPECT_TRUE(WindowShown()) << "too few gems: the offer stays open";
            // The refused offer still holds the player's input, so the panel is closed with its
            // other button, which must give back control without adding fish.
            ASSERT_TRUE(eng::PressButton(*engine, "Hud/ShowCase/Window/Card/OKBtn_Notnx"));
            Seconds(1.0f);
            EXPECT_FALSE(WindowShown());
            EXPECT_EQ(Tank(1)->FishCount(), 0);
            EXPECT_TRUE(Player()->IsPluged);
        }
    }
}

} // namespace
