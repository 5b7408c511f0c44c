/*
 * Drives the panel that announces a new tank and offers bonus fish, using a real hub, a real tank
 * and a fake video service. The hub opens the panel, the window appears after a delay, and either
 * closing it or watching a video ends the opening. The fixture counts the hub's open and close
 * signals, because each opening must be matched by exactly one close, even when buttons are tapped
 * twice or several tanks open together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/anim/AnimationClipData.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/aquarium/ShowCasePanel.h"
#include "game/fishing/ADFishSpawner.h"
#include "game/ui/UIManager.h"
#include "game/upgrades/MultiplierMeter.h"
#include "tests/game/aquarium/AquariumFixture.h"

using namespace game;
using namespace tanktest;

namespace {

class ShowCasePanelTest : public ::testing::Test, public AquariumFixture {
protected:
    ShowCasePanelTest() {
        hub = engine.CreateObject("Hud")->AddComponent<UIManager>();
        // Counts openings and closings separately, so a missing or doubled close signal shows up
        // in the numbers.
        hub->OnOpenPanel.Add([this](bool open) { open ? ++opened : ++closed; });
        auto* root = engine.CreateObject("ShowCase");
        panel = root->AddComponent<ShowCasePanel>();
        panel->typeData = &catalogue;
        auto* window = engine.CreateObject("Window", root);
        panel->Window = window;
        panel->ShowCasePanel_txt = engine.CreateObject("Title", window)->AddComponent<eng::Text>();
        panel->PlayerLevel = engine.CreateObject("Level", window)->AddComponent<eng::Text>();
        panel->OkBtn = engine.CreateObject("Ok", window)->AddComponent<eng::Button>();
        panel->ADBtn = engine.CreateObject("Video", window)->AddComponent<eng::Button>();
        auto* meter = engine.CreateObject("Meter", window)->AddComponent<MultiplierMeter>();
        // With a single entry on the meter, the bonus is three fish wherever the meter stands.
        meter->Multipliers = {MultiplierData{90.0f, 3}};
        panel->Multiplier = meter;
        tank = NewTank(10);
        ADFishSpawner::AdActivation(engine) = true;
        // Lets the new components run a frame before the first opening.
        Frames(1);
    }
    // What the hub does when a tank opens.
    void Open() { hub->OpenShowCasePanel(ItemType::ClownFish, 0.6f, &tank->Object()); }
    bool Shown() const { return panel->Window->ActiveSelf(); }

    UIManager* hub = nullptr;
    ShowCasePanel* panel = nullptr;
    Aquarium* tank = nullptr;
    int opened = 0, closed = 0;
};

TEST_F(ShowCasePanelTest, ItShowsTheNewLevelAndKindAfterTheDelayAndItsCloseGivesInputBack) {
    Open();
    // The open signal comes at once, while the window itself waits for the 0.6 second delay.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(panel->ShowCasePanel_txt->text, "ClownFish");
    // The panel shows the level being reached, one above the current level.
    EXPECT_EQ(panel->PlayerLevel->text, std::to_string(UIManager::PlayerFishingLevel(engine) + 1));
    EXPECT_FALSE(Shown());
    Seconds(0.7f);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(panel->Multiplier->Object().ActiveSelf());
    panel->Close();
    panel->Close(); // a double tap closes once
    EXPECT_FALSE(Shown());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(tank->FishCount(), 0) << "OK gives no bonus";
}

// A free bonus needs no video service and uses up the free flag. Otherwise fish come only after
// the service answers Watched, but the panel closes whatever the answer is.
TEST_F(ShowCasePanelTest, TheFirstBonusIsFreeAndLaterOnesNeedAWatchedVideo) {
    struct Case {
        const char* name;
        bool free;
        std::optional<ShowCasePanel::VideoResult> video; // none: no video service at all
        int32_t bonus;
    };
    const Case cases[] = {
        {"first bonus", true, std::nullopt, 3},
        {"no video service", false, std::nullopt, 0},
        {"video watched", false, ShowCasePanel::VideoResult::Watched, 3},
        {"video failed", false, ShowCasePanel::VideoResult::Failed, 0},
        {"video unavailable", false, ShowCasePanel::VideoResult::Unavailable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerManager::ResetStatic(engine);
        engine.Destroy(&tank->Object());
        Frames(1);
        // A new empty tank for each case lets the fish count equal that case's bonus.
        tank = NewTank(10);
        panel->SetIsFree(c.free);
        std::vector<std::string> asked;
        // The fake service answers inside the call itself. It keeps a copy of the result and a
        // reference to this case's list, and the next case replaces it before using the panel.
        if (c.video)
            ShowCasePanel::SetVideoService(engine,
                                           [&asked, r = *c.video](const std::string& name, auto done) {
                                               asked.push_back(name);
                                               done(r);
                                           });
        else
            ShowCasePanel::SetVideoService(engine, nullptr);
        // The counter keeps growing over the cases, so only the difference is checked.
        const int closedBefore = closed;
        Open();
        Seconds(0.7f);
        panel->WatchAD();
        // The second tap must bring no second bonus, request or close signal.
        panel->WatchAD();
        Seconds(2.0f);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(closed, closedBefore + 1);
        EXPECT_EQ(tank->FishCount(), c.bonus);
        EXPECT_FALSE(panel->IsFree());
        EXPECT_EQ(asked.size(), c.video ? 1u : 0u);
        if (!asked.empty()) {
            EXPECT_EQ(asked[0], "LvlUp_AD");
        }
    }
}

TEST_F(ShowCasePanelTest, ASecondTankOpenedMeanwhileGetsItsOwnPanelAfterTheFirstCloses) {
    Aquarium* other = NewTank(10, 0.1f, {8, 0, 0}, ItemType::SeaHorse);
    Open();
    hub->OpenShowCasePanel(ItemType::SeaHorse, 0.6f, &other->Object());
    // Both openings are signalled at once, although the second has to wait for its turn in the
    // panel.
    EXPECT_EQ(opened, 2);
    Seconds(0.7f);
    EXPECT_EQ(panel->ShowCasePanel_txt->text, "ClownFish");
    panel->Close();
    EXPECT_EQ(closed, 1);
    // Closing the first opening loads the second one's title immediately. Its window then waits
    // out its own delay.
    EXPECT_EQ(panel->ShowCasePanel_txt->text, "SeaHorse");
    Seconds(0.7f);
    EXPECT_TRUE(Shown());
    // The first opening was closed without a bonus, so the free one is still unused.
    panel->WatchAD(); // free: the bonus goes to the sea horse tank
    Seconds(2.0f);
    EXPECT_EQ(closed, 2) << "every opening is closed once";
    EXPECT_EQ(other->FishCount(), 3);
    EXPECT_EQ(tank->FishCount(), 0);
}

TEST_F(ShowCasePanelTest, AClosingClipThatNeverReportsItsEndStillClosesThePanel) {
    auto* anim = panel->Object().AddComponent<eng::ClipPlayer>();
    eng::AnimationClipData clip;
    // Only the length is set, so nothing in the clip announces its end and the panel has to finish
    // closing by itself.
    clip.length = 0.3f;
    anim->AddClip("LevelUP_Close", clip);
    panel->Anim = anim;
    Open();
    Seconds(0.7f);
    panel->Close();
    // Without a clip player the window disappears inside Close, as the first test shows. With one
    // it must stay until the clip has had its time.
    EXPECT_TRUE(Shown()) << "the closing clip plays first";
    Seconds(1.0f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(closed, 1);
}

TEST_F(ShowCasePanelTest, TitlesEndAtTheFirstUnderscore) {
    // The numbered variant is cut to Prawn, while a kind without an underscore keeps its full
    // name.
    EXPECT_EQ(ShowCasePanel::Title(ItemType::Prawn_2), "Prawn");
    EXPECT_EQ(ShowCasePanel::Title(ItemType::Angler_2), "Angler");
    EXPECT_EQ(ShowCasePanel::Title(ItemType::ClownFish), "ClownFish");
}

} // namespace
