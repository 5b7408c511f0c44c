/*
 * Builds a small menu tree inside the wallet test world and checks how the UI manager drives it.
 * BuildWorld creates the objects and hands them to the manager; the tests then call Boot and
 * Enter, act through Ui(), and read back object state or the log of open and close notices. The
 * last two tests need no world: one formats counter text, the other steps a bare engine with a
 * panel and a player.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/economy/WalletFixture.h"
#include "game/ui/TextPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreen.h"

using game::UIManager;

namespace {

class Hub : public test::WalletFixture {
protected:
    void BuildWorld() override {
        WalletFixture::BuildWorld();
        eng::GameObject* hud = engine->CreateObject("Menus");
        startMenu = engine->CreateObject("StartMenu", hud);
        gameMenu = engine->CreateObject("GameMenu", hud)->AddComponent<eng::CanvasGroup>();
        badge = engine->CreateObject("Badge", hud)->AddComponent<eng::ClipPlayer>();
        // The badge starts hidden, so a test that finds it active knows the manager turned it on.
        badge->Object().SetActive(false);
        eng::GameObject* shop = engine->CreateObject("ShopPanel", hud);
        shopScreen = shop->AddComponent<game::UIScreen>();
        shopScreen->content = engine->CreateObject("Content", shop);
        shopScreen->content->SetActive(false);
        UIManager* h = UIManager::Instance(*engine);
        h->StartMenu = startMenu;
        h->GameMenu = gameMenu;
        h->MenuPlayerLevel = badge;
        h->ShopPanels = {shopScreen};
        // Logs true for an open and false for a close, so one vector comparison checks both the
        // order and the number of notices.
        h->OnOpenPanel.Add([this](bool open) { panelLog.push_back(open); });
    }
    UIManager& Ui() { return *UIManager::Instance(*engine); }

    eng::GameObject* startMenu = nullptr;
    eng::CanvasGroup* gameMenu = nullptr;
    eng::ClipPlayer* badge = nullptr;
    game::UIScreen* shopScreen = nullptr;
    std::vector<bool> panelLog;
};

TEST_F(Hub, PanelsTellOpenAndCloseAndIgnoreTypesBeyondTheirList) {
    Boot();
    Enter();
    Ui().OpenUpgradeMenu(0);
    EXPECT_TRUE(shopScreen->IsShown());
    Ui().CloseUpgradeMenu(0);
    EXPECT_FALSE(shopScreen->IsShown());
    // Type 7 lies past the single entry in ShopPanels, yet the open is still told: it is the third
    // entry, true, and the showcase close is the fourth, false.
    Ui().OpenUpgradeMenu(7);
    Ui().CloseShowCasePanel();
    Ui().OpenShellScreen(); // no shell screen in this world: nothing is told
    EXPECT_EQ(panelLog, (std::vector<bool>{true, false, true, false}));

    // A screen shown through its helper tells the close when it has hidden, once.
    auto* helper = shopScreen->Object().AddComponent<game::UIScreenHelper>();
    helper->Show_UIManager();
    helper->Hide();
    // The screen is already hidden here, so this second hide must add nothing: the three calls
    // leave one more true and one more false.
    shopScreen->Hide();
    EXPECT_EQ(panelLog, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(Hub, FirstTouchHidesTheStartMenuAndWakesTheGameMenu) {
    Boot();
    Enter();
    EXPECT_TRUE(startMenu->ActiveSelf());
    EXPECT_EQ(gameMenu->alpha, 0.0f);
    EXPECT_FALSE(gameMenu->interactable);
    int closed = 0;
    Ui().OnStartMenuClosed.Add([&] { ++closed; });
    auto& input = engine->State<eng::Input>();
    input.PushPointerDown(0, {500, 500});
    Seconds(0.1f);
    input.PushPointerUp(0, {500, 500});
    // A second press after the first was handled: if it closed the menu again, the count would
    // reach 2.
    input.PushPointerDown(0, {300, 300});
    Seconds(0.1f);
    EXPECT_FALSE(startMenu->ActiveSelf());
    EXPECT_EQ(gameMenu->alpha, 1.0f);
    EXPECT_TRUE(gameMenu->interactable);
    EXPECT_EQ(closed, 1) << "later touches do nothing here";
}

TEST_F(Hub, LevelBadgeShowsFromLevelOne) {
    Boot();
    Enter();
    EXPECT_FALSE(badge->Object().ActiveSelf());
    int level = 0;
    // The source reads the local by reference, so changing level later is enough and nothing has
    // to be registered again.
    UIManager::SetFishingLevelSource(*engine, [&] { return level; });
    Ui().UpdatePlayerLevel();
    EXPECT_FALSE(badge->Object().ActiveSelf());
    level = 1;
    // No UpdatePlayerLevel call follows the change to 1, so closing the showcase panel has to
    // refresh the badge itself.
    Ui().CloseShowCasePanel();
    EXPECT_TRUE(badge->Object().ActiveSelf());
}

TEST_F(Hub, CoverFadeEndsExactlyAtItsTargetInUnscaledTime) {
    Boot();
    Enter();
    // At a tenth of normal speed a fade on scaled time would have covered 0.015 s at the first
    // check and reached about 0.02, not the 0.2 that is half of 0.4.
    engine->GetTime().scale = 0.1f;
    Ui().CoverScreen(true, 0.3f, 0.4f);
    Seconds(0.15f);
    EXPECT_NEAR(Ui().CoverAlpha, 0.2f, 0.03f);
    // 0.45 s in all runs past the 0.3 s fade, so the exact match shows that the value stops at its
    // target.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Ui().CoverAlpha, 0.4f);
    Ui().CoverScreen(false, 0.2f, 0.4f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Ui().CoverAlpha, 0.0f);
}

TEST_F(Hub, BoostFlagTellsListenersAndForgetsThemAtASceneChange) {
    Boot();
    Enter();
    std::vector<bool> told;
    UIManager::OnBoostChange(*engine).Add([&](bool on) { told.push_back(on); });
    UIManager::SetIsInBoost(*engine, true);
    EXPECT_TRUE(UIManager::IsInBoost(*engine));
    ChangeWorld(3);
    EXPECT_FALSE(UIManager::IsInBoost(*engine));
    // Neither the reset at the scene change nor this late call may reach the old listener, so the
    // log keeps its single true.
    UIManager::SetIsInBoost(*engine, false); // a boost ending after the change
    EXPECT_EQ(told, std::vector<bool>{true});
}

TEST_F(Hub, FlyingIconBendsSidewaysAndLandsAtItsEnd) {
    Boot();
    Enter();
    std::vector<int32_t> landed;
    game::Collectible_UI* icon = Ui().SpawnUIItem(
        "Icon", {0, 0, 0}, {300, 800, 0}, [&](game::ItemType, int32_t v) { landed.push_back(v); },
        game::ItemType::Cash, 25);
    ASSERT_NE(icon, nullptr);
    // The points are read back from the icon, so the checks hold for whichever bend it was given.
    const glm::vec3 s = icon->StartPoint(), m = icon->ControlPoint(), e = icon->EndPoint();
    EXPECT_EQ(s, glm::vec3(0, 0, 0)) << "no camera: the canvas centre";
    const glm::vec3 off = m - (s + e) * 0.5f;
    EXPECT_NEAR(glm::dot(off, e - s), 0.0f, 1e-2f) << "the bend is square to the path";
    EXPECT_LE(glm::length(off), 150.0f + 1e-3f);
    Seconds(kMoveTime / 2);
    EXPECT_TRUE(landed.empty());
    // Halfway along a linear curve the quadratic blend sits at (S + 2M + E) / 4.
    const glm::vec3 half = icon->Object().LocalPosition() - (s + 2.0f * m + e) * 0.25f;
    // With M = midpoint + off, the blend equals the midpoint plus off / 2: a bend of 150 puts the
    // icon 75 units beside the straight path.
    EXPECT_LT(glm::length(half), 1e-2f);
    Seconds(kMoveTime / 2 + 2 * kFrame);
    EXPECT_EQ(landed, std::vector<int32_t>{25});
    EXPECT_FALSE(icon->Object().ActiveSelf()) << "back in its pool";
}

} // namespace

namespace {

// A count at or above the maximum reads as filled, which covers both 12 of 10 and the empty case 0
// of 0.
TEST(SmallScreenHelpers, CounterReadsFilledAtItsMaximum) {
    struct Case {
        int count, max;
        const char* text;
    } cases[] = {
        {0, 10, "0/10"}, {9, 10, "9/10"}, {10, 10, "Filled!"}, {12, 10, "Filled!"}, {0, 0, "Filled!"}};
    for (const Case& c : cases)
        EXPECT_EQ(game::TextPanel::Format(c.count, c.max), c.text);
}

TEST(SmallScreenHelpers, PanelGrowsWhileThePlayerIsInsideItsBoxAndShrinksBack) {
    eng::Engine engine;
    eng::GameObject* player = engine.CreateObject("Player");
    eng::GameObject* o = engine.CreateObject("Panel");
    // Kept inactive until its fields are set, so the panel first wakes with its target and box in
    // place.
    o->SetActive(false);
    auto* panel = o->AddComponent<game::PanelScaler>();
    panel->Target = player;
    panel->BoxSize = {4, 2};
    panel->Offset = {0, 3}; // three metres forward of the panel
    o->SetActive(true);
    engine.Step(1.0f / 60.0f);
    // The box spans x from -2 to 2 and z from 2 to 4 (centre 3, half depth 1), so this point is
    // just inside a corner.
    player->SetLocalPosition({1.9f, 0, 3.9f});
    engine.Run(60, 1.0f / 60.0f);
    EXPECT_NEAR(o->LocalScale().x, 1.2f, 1e-3f);
    player->SetLocalPosition({0, 0, 4.1f}); // just out along z
    engine.Run(60, 1.0f / 60.0f);
    EXPECT_NEAR(o->LocalScale().x, 1.0f, 1e-3f);
}

} // namespace
