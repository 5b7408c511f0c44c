// The hub of a world's screen interface: the start menu and the in-game menu, the fishing-level
// badge, the full-screen cover, the references to every panel, and the one place the game learns
// that a panel opened or closed (`OnOpenPanel`). It also turns world positions into canvas
// positions for icons that fly to a counter, and carries the class-wide "a HUD boost is running"
// flag. Class-wide values live per engine and reset at every scene change.
#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/economy/ItemType.h"
#include "game/ui/Collectible_UI.h"
#include "game/ui/UIScreen.h"

namespace game {

class UIManager : public eng::Component {
public:
    static constexpr const char* PlayerLevelKey = "player_Level_";

    static UIManager* Instance(eng::Engine& engine);
    // Class-wide boost flag; setting it tells `OnBoostChange` when that has listeners.
    static bool IsInBoost(eng::Engine& engine);
    static void SetIsInBoost(eng::Engine& engine, bool value);
    static eng::Event<bool>& OnBoostChange(eng::Engine& engine);
    // Tells the live hub's `OnOpenPanel`, if it has listeners; nothing without a hub.
    static void RaiseOpenPanel(eng::Engine& engine, bool open);
    // The player's fishing level. The player controller installs its own reading; until then the
    // stored global level is read, never below 0.
    static int PlayerFishingLevel(eng::Engine& engine);
    static void SetFishingLevelSource(eng::Engine& engine, std::function<int()> source);

    eng::Event<bool> OnOpenPanel;

    std::vector<eng::Ref<UIScreen>> ShopPanels; // by upgrade panel type
    eng::Ref<eng::GameObject> CollectionPanel;
    eng::Ref<eng::GameObject> SCPanel;
    eng::Ref<UIScreen> IdleIncomePanel;
    eng::Ref<UIScreen> RateUs;
    eng::Ref<UIScreen> shellScreen;
    eng::Ref<eng::GameObject> StartMenu;
    eng::Ref<eng::CanvasGroup> GameMenu;
    eng::Ref<eng::ClipPlayer> MenuPlayerLevel;
    std::string MenuPlayerLevelClip = "Level_Pop";
    eng::Ref<eng::Text> MenuPlayerLevel_txt;
    eng::Ref<eng::GameObject> TouchTutorial;
    eng::Ref<eng::Graphic> Cover_img;
    eng::Ref<eng::Camera> Cam;
    glm::vec2 Canvasrect{1080.0f, 1920.0f}; // the hub canvas's size, taken at creation
    float CoverAlpha = 0.0f;                // what the cover fade last wrote

    // Panels of other subsystems hook in here: what the showcase was asked to show, and the
    // moments the hub initialises them.
    struct ShowCaseRequest {
        ItemType Type = ItemType::Cash;
        float Delay = 0.0f;
        eng::Ref<eng::GameObject> target;
    } showCaseRequest;
    eng::Event<const ShowCaseRequest&> OnShowCaseOpen;
    eng::Event<> OnLateStart;       // initialise upgrade panels, collection, rate-us
    eng::Event<> OnStartMenuClosed; // initialise the offline income screen
    eng::Event<int> OnRefreshShopPanel;

    void CoverScreen(bool Activate, float Duration, float MaxAlpha);
    void ActivateTouchTut(bool Active);
    void UpdatePlayerLevel();
    void DeactiveStartMenu(bool start);
    Collectible_UI* SpawnUIItem(const std::string& Source, const glm::vec3& Pos, const glm::vec3& CollectPos,
                                Collectible_UI::Arrival CallBack, ItemType Type, int32_t value);
    // World point -> position on the hub canvas (origin at its centre, depth as the third value).
    glm::vec3 WorldToCanvas(const glm::vec3& world) const;
    // A point of any UI object in the hub's own space, where its flying icons live.
    glm::vec3 CanvasPointOf(const eng::GameObject& element) const;

    void OpenShowCasePanel(ItemType Type, float Delay, eng::Ref<eng::GameObject> target);
    void CloseShowCasePanel();
    void OpenCollectionPanel();
    void CloseCollectionPanel();
    void OpenIdleRewardPanel(bool Active);
    void OpenUpgradeMenu(int Type);
    void CloseUpgradeMenu(int Type);
    void OpenRateUs();
    void OnPanelClose();
    void RefreshShopPanel(int Type);
    void OpenShellScreen();

    bool IsStartMenuWaiting() const { return waitingForTouch_; }

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    eng::Routine CoverFade(bool activate, float duration, float maxAlpha);
    void ShowScreen(UIScreen* screen);
    eng::Camera* Camera() const;
    bool waitingForTouch_ = false;
};

} // namespace game
