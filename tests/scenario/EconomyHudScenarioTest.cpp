/*
 * Checks that the balances on the HUD follow the wallet through collecting, spending and a
 * restart. Collected currency travels as an icon and is added to its label on landing, so the test
 * samples the labels both during and after the flight. It calls the wallet directly and needs no
 * player in the scene. The last part saves with an icon in the air and starts again from a copy of
 * the store.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/EngineBindings.h"
#include "app/Registrations.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiDriver.h"
#include "game/core/LevelLoad.h"
#include "game/economy/CurrencyManager.h"
#include "game/ui/CameraController.h"
#include "game/ui/UIManager.h"
#include "scenario/support/WorldRun.h"

namespace {

using game::ItemType;

// World 1 from the shipped content, entered through the loader as a run does.
class EconomyHud : public ::testing::Test {
protected:
    void Start(std::unique_ptr<eng::MemoryPrefs> prefs) {
        engine = scenario::StartRun(std::move(prefs),
                                    [](eng::Engine& e) { return game::UIManager::Instance(e) != nullptr; });
        ASSERT_NE(game::UIManager::Instance(*engine), nullptr) << "world 1 never came up";
        Seconds(0.1f);
    }
    void Seconds(float s) { engine->Run(static_cast<int>(s * 60.0f + 0.5f), kFrame); }
    game::CurrencyManager& Wallet() { return *game::CurrencyManager::Instance(*engine); }
    std::optional<std::string> Label(const char* path) { return eng::LabelText(*engine, path); }
    // Counts active icons directly under the root named Hud; each comparison adds 0 or 1. Inactive
    // icons are left out, so the count falls to zero once the icons are done.
    size_t IconsFlying() {
        size_t n = 0;
        for (eng::GameObject* root : engine->Roots())
            if (root->Name() == "Hud")
                for (eng::GameObject* c : root->Children())
                    n += c->Name() == "CollectIcon" && c->ActiveSelf();
        return n;
    }
    static constexpr float kFrame = scenario::kFrame;
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(EconomyHud, CollectsFlyToTheirTabsAndTheWalletSurvivesARestart) {
    Start(std::make_unique<eng::MemoryPrefs>());
    EXPECT_EQ(Label("Hud/Cash/CashText"), "100") << "a new player's first entry";
    EXPECT_FALSE(Label("Hud/Gems/GemText")) << "no gem tab before the first gem";
    ASSERT_NE(game::CameraController::Instance(*engine), nullptr);

    const glm::vec3 pile = engine->Find("World1/ShopFloor/CashPile")->Position();
    Wallet().CollectCurrency(ItemType::Cash, pile, 50, "Cashier");
    Wallet().CollectCurrency(ItemType::Gem, pile, 5, "ShopFree");
    // The two waits bracket the flight: at 0.2 s both icons are in the air, and by 0.8 s both have
    // landed. A change to the flight time must keep it between these samples.
    Seconds(0.2f);
    EXPECT_EQ(IconsFlying(), 2u);
    EXPECT_EQ(Label("Hud/Cash/CashText"), "100") << "the balance grows when the icon lands";
    Seconds(0.6f);
    EXPECT_EQ(IconsFlying(), 0u);
    EXPECT_EQ(Label("Hud/Cash/CashText"), "150");
    EXPECT_EQ(Label("Hud/Gems/GemText"), "5");

    ASSERT_TRUE(Wallet().Spend(ItemType::Cash, 30, "Aquarium"));
    // Six gems against a balance of five is refused, and the balance must stay at 5, as the label
    // after the restart confirms.
    EXPECT_FALSE(Wallet().Spend(ItemType::Gem, 6, "Upgrade_Speed"));
    // 150 - 30 = 120, shown at once with no frame run after the spend.
    EXPECT_EQ(Label("Hud/Cash/CashText"), "120");

    // Paused with an icon still flying, then killed: the restart has it all.
    Wallet().CollectCurrency(ItemType::Cash, pile, 40, "Cashier");
    // Six frames, shorter than the 0.2 s at which icons were seen flying above, so the save
    // happens before this one lands.
    Seconds(0.1f);
    game::LevelLoad::CallSave(false);
    Start(scenario::CopyOfStore(*engine));
    // 120 + 40 = 160. Losing the flying icon would show 120, and granting the starting 100 again
    // would show 260.
    EXPECT_EQ(Label("Hud/Cash/CashText"), "160") << "no second top-up, nothing lost in flight";
    EXPECT_EQ(Label("Hud/Gems/GemText"), "5");
}

} // namespace
