/*
 * Runs a following, zooming camera rig through simulated time and checks where it stands, whom it
 * targets and when it holds back the input. The base fixture puts the player, two focus spots and
 * the rig into the world and logs the input switching in plugs. Tests call Boot() and Enter()
 * first, then make requests and let time pass with Seconds(). A derived fixture adds the opening
 * flight, where a touch sends the camera from a high shot down to its place on the rig.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "game/economy/WalletFixture.h"
#include "game/ui/CameraAnimManager.h"
#include "game/ui/CameraController.h"
#include "game/ui/CameraFocusManager.h"

using game::CameraController;
using game::CameraFocusManager;

namespace {

// A world with the hub and a rig standing on the player, its camera 10 back and 10 up.
class Camera : public test::WalletFixture {
protected:
    void BuildWorld() override {
        WalletFixture::BuildWorld();
        player = engine->CreateObject("Player");
        spot = engine->CreateObject("Spot");
        spot->SetLocalPosition({30, 0, 0});
        spot2 = engine->CreateObject("Spot2");
        spot2->SetLocalPosition({0, 0, 30});
        eng::GameObject* rig = engine->CreateObject("Rig");
        // The rig stays inactive until its camera child, both components and the player are in
        // place, so that nothing on it starts half set up.
        rig->SetActive(false);
        camera = engine->CreateObject("Camera", rig);
        camera->SetLocalPosition({0, 10, -10});
        rigControl = rig->AddComponent<CameraController>();
        rig->AddComponent<CameraFocusManager>();
        rigControl->SetMainController(player, nullptr, [this](bool on) { plugs.push_back(on); });
        rig->SetActive(true);
    }
    CameraFocusManager& Focus() { return *CameraFocusManager::Instance(*engine); }

    eng::GameObject *player = nullptr, *spot = nullptr, *spot2 = nullptr, *camera = nullptr;
    CameraController* rigControl = nullptr;
    std::vector<bool> plugs;
};

// The rig shifts by (zoom - 1) times the camera's offset (0, 10, -10): 0.35 gives -0.65 of it, (0,
// -6.5, 6.5), and 1.2 gives (0, 2, -2). Three seconds per case let the movement settle.
TEST_F(Camera, ZoomMovesTheRigAlongTheCameraOffset) {
    struct Case {
        float zoom;
        glm::vec3 rig;
    } cases[] = {{1.0f, {0, 0, 0}}, {0.35f, {0, -6.5f, 6.5f}}, {1.2f, {0, 2, -2}}};
    Boot();
    Enter();
    for (const Case& c : cases) {
        rigControl->SetZoomAmount(c.zoom);
        Seconds(3.0f);
        const glm::vec3 at = rigControl->Object().Position();
        EXPECT_NEAR(glm::length(at - c.rig), 0.0f, 1e-2f) << c.zoom;
    }
}

TEST_F(Camera, TimedZoomResetsOnlyAfterTheLatestDuration) {
    Boot();
    Enter();
    rigControl->SetZoomAmount(0.6f, 2.7f);
    Seconds(1.0f);
    rigControl->SetZoomAmount(0.45f, 2.2f);
    // This brings the clock to 3.0 s, past 2.7 where the first request would have run out. The
    // second, made at 1.0, lasts until 3.2, so the reset falls between this check and the one at
    // 3.3.
    Seconds(2.0f);
    EXPECT_EQ(rigControl->ZoomAmount, 0.45f);
    Seconds(0.3f);
    EXPECT_EQ(rigControl->ZoomAmount, 1.0f);
}

TEST_F(Camera, FocusSwingsThereCallsOnArrivalAndReturnsWithInput) {
    Boot();
    Enter();
    int arrived = 0;
    Focus().SetTemporaryFocus(
        spot, [&] { ++arrived; }, 3.0f, 0.2f);
    // The input goes off and the follow speed rises within the call itself, before a frame has
    // run.
    EXPECT_EQ(plugs, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(rigControl->FollowSpeed, 0.15f * 2.5f);
    Seconds(0.1f);
    EXPECT_EQ(arrived, 0);
    Seconds(2.0f);
    EXPECT_EQ(arrived, 1);
    Seconds(1.0f);
    EXPECT_EQ(rigControl->Target.Get(), player);
    EXPECT_FLOAT_EQ(rigControl->FollowSpeed, 0.15f);
    EXPECT_EQ(plugs, (std::vector<bool>{false, true}));
    EXPECT_EQ(arrived, 1);
}

TEST_F(Camera, RequestsDuringAPanelWaitForItsCloseAndNoneIsLost) {
    Boot();
    Enter();
    std::vector<std::string> shown;
    auto& hub = *game::UIManager::Instance(*engine);
    hub.OnOpenPanel.Invoke(true);
    hub.OnOpenPanel.Invoke(true); // a second panel over the first
    Focus().SetTemporaryFocus(
        spot, [&] { shown.push_back("area"); }, 2.0f, 0.5f);
    Focus().SetTemporaryFocus(
        spot2, [&] { shown.push_back("station"); }, 2.0f, 0.2f);
    EXPECT_EQ(shown, std::vector<std::string>{"area"}) << "the replaced request keeps its effect";
    hub.OnOpenPanel.Invoke(false);
    Seconds(1.0f);
    EXPECT_EQ(rigControl->Target.Get(), player) << "one panel is still open";
    hub.OnOpenPanel.Invoke(false);
    // The 0.2 s delay counts from the last close, not from the request: still the player at 0.15
    // s, spot2 by 0.25 s.
    Seconds(0.15f);
    EXPECT_EQ(rigControl->Target.Get(), player);
    Seconds(0.1f);
    EXPECT_EQ(rigControl->Target.Get(), spot2);
    Seconds(1.6f);
    EXPECT_EQ(shown, (std::vector<std::string>{"area", "station"}));
}

TEST_F(Camera, FocusEndingUnderAPanelLeavesTheInputToThePanel) {
    Boot();
    Enter();
    auto& hub = *game::UIManager::Instance(*engine);
    Focus().SetTemporaryFocus(spot, nullptr, 1.0f, 0.2f);
    hub.OnOpenPanel.Invoke(true);
    Seconds(1.5f);
    EXPECT_EQ(rigControl->Target.Get(), player);
    // No true follows the false: the focus is over, but the open panel still holds the input off.
    EXPECT_EQ(plugs, std::vector<bool>{false});
}

class OpeningFlight : public Camera {
protected:
    void BuildWorld() override {
        Camera::BuildWorld();
        eng::GameObject* o = engine->CreateObject("Opening");
        o->SetActive(false);
        anim = o->AddComponent<game::CameraAnimManager>();
        anim->TargetCamera = camera;
        anim->CameraStartPos = {0, 50, -50};
        anim->OnAnimateEnd.Add([this] { ++ends; });
        o->SetActive(true);
    }
    // A tap spread over two frames, so that the engine steps once with the pointer down and once
    // with it up.
    void Touch() {
        auto& input = engine->State<eng::Input>();
        input.PushPointerDown(0, {100, 100});
        engine->Step(kFrame);
        input.PushPointerUp(0, {100, 100});
        engine->Step(kFrame);
    }
    game::CameraAnimManager* anim = nullptr;
    int ends = 0;
};

TEST_F(OpeningFlight, PlaysOncePerInstallationThenOnlyDrops) {
    Boot();
    Enter();
    Seconds(0.1f);
    EXPECT_NEAR(camera->Position().y, 50.0f, 1e-3f) << "waits at the opening shot";
    Touch();
    Seconds(1.9f);
    EXPECT_EQ(ends, 0) << "the opening scene runs before the drop";
    Seconds(1.5f);
    EXPECT_GT(ends, 1) << "told on every frame of the drop past 0.7";
    EXPECT_NEAR(glm::length(camera->LocalPosition() - glm::vec3(0, 10, -10)), 0.0f, 1e-3f);

    ChangeWorld(2);
    // Clearing the count lets the single call made at the touch be told from the many made during
    // the first drop.
    ends = 0;
    Seconds(0.1f);
    Touch();
    EXPECT_EQ(ends, 1) << "told once, at the touch";
    Seconds(1.2f);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(glm::length(camera->LocalPosition() - glm::vec3(0, 10, -10)), 0.0f, 1e-3f);
}

} // namespace
