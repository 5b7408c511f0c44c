/*
 * Acts as the hub of the game's UI: it opens and closes panels, handles the start menu, spawns
 * flying icons and fades its own cover. The live hub, the boost flag and the fishing level source
 * are kept in engine state, where static functions reach them without holding a hub. Opening or
 * closing a panel goes through RaiseOpenPanel, so listeners of OnOpenPanel learn of it from one
 * place. OnCreate must run first, as it publishes the hub and reads the camera and canvas size
 * that later coordinate conversions use.
 */
#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/core/LevelLoad.h"
#include "game/core/Pool.h"
#include "game/ui/UiBindings.h"

namespace game {

namespace {
struct UIManagerState {
    eng::Ref<UIManager> instance;
    eng::Event<bool> onBoostChange;
    bool isInBoost = false;
    std::function<int()> fishingLevel;
    bool resetRegistered = false;
};

UIManagerState& State(eng::Engine& engine) {
    return engine.State<UIManagerState>();
}
} // namespace

UIManager* UIManager::Instance(eng::Engine& engine) {
    return State(engine).instance.Get();
}

bool UIManager::IsInBoost(eng::Engine& engine) {
    return State(engine).isInBoost;
}

// The flag is stored before the event, so listeners that call IsInBoost get the new value. Setting
// the same value again still raises the event.
void UIManager::SetIsInBoost(eng::Engine& engine, bool value) {
    auto& s = State(engine);
    s.isInBoost = value;
    if (!s.onBoostChange.Empty()) s.onBoostChange.Invoke(value);
}

eng::Event<bool>& UIManager::OnBoostChange(eng::Engine& engine) {
    return State(engine).onBoostChange;
}

// Without a live hub the event is dropped, so callers need no check of their own.
void UIManager::RaiseOpenPanel(eng::Engine& engine, bool open) {
    if (UIManager* hub = Instance(engine); hub && !hub->OnOpenPanel.Empty()) hub->OnOpenPanel.Invoke(open);
}

// A registered source takes precedence over the saved level. The saved value is floored at 0, so a
// missing key gives 0 and a stored -3 does too.
int UIManager::PlayerFishingLevel(eng::Engine& engine) {
    auto& s = State(engine);
    if (s.fishingLevel) return s.fishingLevel();
    return std::max(engine.GetPrefs().GetInt(PlayerLevelKey, 0), 0);
}

// Passing an empty function returns PlayerFishingLevel to the saved value.
void UIManager::SetFishingLevelSource(eng::Engine& engine, std::function<int()> source) {
    State(engine).fishingLevel = std::move(source);
}

void UIManager::Fields(eng::FieldVisitor& v) {
    eng::FieldRefList(v, "ShopPanels", ShopPanels);
    eng::FieldRef(v, "CollectionPanel", CollectionPanel);
    eng::FieldRef(v, "SCPanel", SCPanel);
    eng::FieldRef(v, "IdleIncomePanel", IdleIncomePanel);
    eng::FieldRef(v, "RateUs", RateUs);
    eng::FieldRef(v, "shellScreen", shellScreen);
    eng::FieldRef(v, "StartMenu", StartMenu);
    eng::FieldRef(v, "GameMenu", GameMenu);
    eng::FieldRef(v, "MenuPlayerLevel", MenuPlayerLevel);
    v.Value("MenuPlayerLevelClip", MenuPlayerLevelClip);
    eng::FieldRef(v, "MenuPlayerLevel_txt", MenuPlayerLevel_txt);
    eng::FieldRef(v, "TouchTutorial", TouchTutorial);
    eng::FieldRef(v, "Cover_img", Cover_img);
}

void UIManager::OnCreate() {
    auto& s = GetEngine().State<UIManagerState>();
    s.instance = this;
    // The flag lives in engine state, so hubs created later do not register the reset again. The
    // callback captures the engine and not this hub, since it may run after the hub is gone.
    if (!s.resetRegistered) {
        s.resetRegistered = true;
        eng::Engine* engine = &GetEngine();
        LevelLoad::RegisterSceneReset("UIManager", [engine] {
            auto& st = engine->State<UIManagerState>();
            st.onBoostChange.Clear();
            st.isInBoost = false;
        });
    }
    Cam = eng::Camera::Main(GetEngine());
    UpdatePlayerLevel();
    if (const auto* canvas = Object().GetComponent<eng::Canvas>()) Canvasrect = canvas->Size();
}

void UIManager::OnStart() {
    // Besides enabling the touch check in OnUpdate, this flag lets DeactiveStartMenu take effect
    // only once.
    waitingForTouch_ = static_cast<bool>(StartMenu);
    if (eng::CanvasGroup* menu = GameMenu.Get()) {
        // Zero alpha only makes the menu invisible; the other two switches keep it from reacting
        // to or catching presses meant for the start screen.
        menu->alpha = 0.0f;
        menu->interactable = false;
        menu->blocksPointer = false;
    }
    // The short delay gives other components time to subscribe in their own start.
    Invoke("LateStart", 0.05f, [this] { OnLateStart.Invoke(); });
}

void UIManager::OnUpdate() {
    // The first touch anywhere on the screen starts play.
    if (waitingForTouch_ && GetEngine().State<eng::Input>().PointerPressedThisFrame())
        DeactiveStartMenu(true);
}

void UIManager::OnDestroy() {
    auto& s = GetEngine().State<UIManagerState>();
    // A newer hub may already have taken the slot, and it must not be cleared by the old one going
    // away.
    if (s.instance.Get() == this) s.instance.Reset();
}

void UIManager::DeactiveStartMenu(bool start) {
    if (!start || !waitingForTouch_) return;
    // Cleared before the event below, so a listener that calls back into this method returns at
    // the top.
    waitingForTouch_ = false;
    if (eng::GameObject* menu = StartMenu.Get()) menu->SetActive(false);
    if (eng::CanvasGroup* menu = GameMenu.Get()) {
        menu->alpha = 1.0f;
        menu->interactable = true;
        menu->blocksPointer = true;
    }
    OnStartMenuClosed.Invoke();
}

void UIManager::ActivateTouchTut(bool Active) {
    if (eng::GameObject* t = TouchTutorial.Get()) t->SetActive(Active);
}

void UIManager::UpdatePlayerLevel() {
    const int level = PlayerFishingLevel(GetEngine());
    // At level 0 the badge and its text are left untouched.
    if (level <= 0) return;
    if (eng::ClipPlayer* badge = MenuPlayerLevel.Get()) {
        badge->Object().SetActive(true);
        badge->Rewind(MenuPlayerLevelClip);
        badge->Play(MenuPlayerLevelClip);
    }
    ui::SetText(MenuPlayerLevel_txt, std::to_string(level));
}

// Falls back to the current main camera when the one found at creation is gone or there was none
// yet.
eng::Camera* UIManager::Camera() const {
    if (eng::Camera* c = Cam.Get()) return c;
    return eng::Camera::Main(GetEngine());
}

// Viewport coordinates run from 0 to 1, canvas coordinates from the centre. On a 1080 by 1920
// canvas, (0.75, 0.5) becomes (810 - 540, 960 - 960) = (270, 0). Without a camera the result is
// the centre. The viewport z is passed on unscaled.
glm::vec3 UIManager::WorldToCanvas(const glm::vec3& world) const {
    glm::vec3 v(0.5f, 0.5f, 0.0f);
    if (const eng::Camera* cam = Camera()) v = cam->WorldToViewportPoint(world);
    return {v.x * Canvasrect.x - Canvasrect.x * 0.5f, v.y * Canvasrect.y - Canvasrect.y * 0.5f, v.z};
}

// Converts into this object's local space and drops the depth, so the point lies in the canvas
// plane.
glm::vec3 UIManager::CanvasPointOf(const eng::GameObject& element) const {
    glm::vec3 p = Object().InverseTransformPoint(element.Position());
    p.z = 0.0f;
    return p;
}

Collectible_UI* UIManager::SpawnUIItem(const std::string& Source, const glm::vec3& Pos,
                                       const glm::vec3& CollectPos, Collectible_UI::Arrival CallBack,
                                       ItemType Type, int32_t value) {
    // The cast gives null both when the pool returns nothing and when the object is of another
    // type; either way the callback runs at once, before this method returns.
    auto* item = dynamic_cast<Collectible_UI*>(Pool::Of(Source).Get(&Object(), true));
    if (!item) {
        // Without an icon the gain must still arrive.
        if (CallBack) CallBack(Type, value);
        return nullptr;
    }
    // Pos is a world point and is converted here, whereas CollectPos is handed on as it is.
    item->Launch(WorldToCanvas(Pos), CollectPos, std::move(CallBack), Type, value);
    return item;
}

void UIManager::CoverScreen(bool Activate, float Duration, float MaxAlpha) {
    StartRoutine(CoverFade(Activate, Duration, MaxAlpha));
}

eng::Routine UIManager::CoverFade(bool activate, float duration, float maxAlpha) {
    // Unscaled: the cover also runs while the game is paused or slowed.
    return ui::Fade(GetEngine(), activate, duration, maxAlpha, true, [this](float a) {
        // The opacity is kept here as well as being written to the image.
        CoverAlpha = a;
        ui::SetAlpha(Cover_img, a);
    });
}

void UIManager::ShowScreen(UIScreen* screen) {
    if (screen) screen->Show();
}

void UIManager::OpenShowCasePanel(ItemType Type, float Delay, eng::Ref<eng::GameObject> target) {
    RaiseOpenPanel(GetEngine(), true);
    // Stored before the panel is activated, so code that runs on activation can already read the
    // new request.
    showCaseRequest = {Type, Delay, target};
    if (eng::GameObject* panel = SCPanel.Get()) panel->SetActive(true);
    OnShowCaseOpen.Invoke(showCaseRequest);
}

void UIManager::CloseShowCasePanel() {
    // The level is read again first, so the badge is up to date when listeners hear of the close.
    UpdatePlayerLevel();
    RaiseOpenPanel(GetEngine(), false);
}

void UIManager::OpenCollectionPanel() {
    if (eng::GameObject* panel = CollectionPanel.Get()) panel->SetActive(true);
    RaiseOpenPanel(GetEngine(), true);
}

void UIManager::CloseCollectionPanel() {
    if (eng::GameObject* panel = CollectionPanel.Get()) panel->SetActive(false);
    RaiseOpenPanel(GetEngine(), false);
}

void UIManager::OpenIdleRewardPanel(bool Active) {
    RaiseOpenPanel(GetEngine(), Active);
    if (UIScreen* screen = IdleIncomePanel.Get()) Active ? screen->Show() : screen->Hide();
}

void UIManager::OpenUpgradeMenu(int Type) {
    RaiseOpenPanel(GetEngine(), true);
    // Type indexes ShopPanels: with three panels, 0 to 2 are accepted, and -1 or 3 shows no
    // screen.
    if (Type >= 0 && Type < static_cast<int>(ShopPanels.size())) ShowScreen(ShopPanels[Type].Get());
}

void UIManager::CloseUpgradeMenu(int Type) {
    RaiseOpenPanel(GetEngine(), false);
    if (Type >= 0 && Type < static_cast<int>(ShopPanels.size()))
        if (UIScreen* screen = ShopPanels[Type].Get()) screen->Hide();
}

void UIManager::OpenRateUs() {
    UIScreen* screen = RateUs.Get();
    RaiseOpenPanel(GetEngine(), true);
    if (!screen) return;
    // A helper on the screen is preferred because it takes a callback, here the one that reports
    // the close to OnOpenPanel listeners.
    if (auto* helper = screen->Object().GetComponent<UIScreenHelper>())
        helper->Show([this] { OnPanelClose(); });
    else
        screen->Show();
}

void UIManager::OnPanelClose() {
    RaiseOpenPanel(GetEngine(), false);
}

// Only notifies; the panels' own content is up to the listeners of OnRefreshShopPanel.
void UIManager::RefreshShopPanel(int Type) {
    if (Type >= 0 && Type < static_cast<int>(ShopPanels.size())) OnRefreshShopPanel.Invoke(Type);
}

void UIManager::OpenShellScreen() {
    UIScreen* screen = shellScreen.Get();
    // Returning before the event means no open is reported for a screen that does not exist.
    if (!screen) return;
    RaiseOpenPanel(GetEngine(), true);
    if (auto* helper = screen->Object().GetComponent<UIScreenHelper>())
        helper->Show([this] { OnPanelClose(); });
    else
        screen->Show();
}

} // namespace game
