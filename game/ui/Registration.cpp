#include "game/ui/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/ui/CameraAnimManager.h"
#include "game/ui/CameraController.h"
#include "game/ui/CameraFocusManager.h"
#include "game/ui/Collectible_UI.h"
#include "game/ui/TextPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreen.h"

namespace game {

void RegisterUi(eng::Engine& engine) {
    using eng::CallArg;
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<UIManager>("UIManager");
    r.Register<UIScreen>("UIScreen");
    r.Register<UIScreenHelper>("UIScreenHelper");
    r.Register<Collectible_UI>("Collectible_UI");
    r.Register<Collectible_UI_Sized>("Collectible_UI_Sized");
    r.Register<TextPanel>("TextPanel");
    r.Register<PanelScaler>("PanelScaler");
    r.RegisterOp<PanelScaler>("ResetSize", [](PanelScaler& c, const CallArg&) { c.ResetSize(); });
    r.Register<CameraController>("CameraController");
    r.Register<CameraFocusManager>("CameraFocusManager");
    r.Register<CameraAnimManager>("CameraAnimManager");
    r.RegisterOp<CameraAnimManager>("AnimateMermaid",
                                    [](CameraAnimManager& c, const CallArg&) { c.AnimateMermaid(); });
    r.RegisterOp<CameraAnimManager>("BringBack", [](CameraAnimManager& c, const CallArg&) { c.BringBack(); });

    r.RegisterOp<UIManager>("DeactiveStartMenu",
                            [](UIManager& c, const CallArg& a) { c.DeactiveStartMenu(a.AsBool(true)); });
    r.RegisterOp<UIManager>("ActivateTouchTut",
                            [](UIManager& c, const CallArg& a) { c.ActivateTouchTut(a.AsBool(true)); });
    r.RegisterOp<UIManager>("OnPanelClose", [](UIManager& c, const CallArg&) { c.OnPanelClose(); });
    r.RegisterOp<UIManager>("CloseShowCasePanel",
                            [](UIManager& c, const CallArg&) { c.CloseShowCasePanel(); });
    r.RegisterOp<UIManager>("OpenCollectionPanel",
                            [](UIManager& c, const CallArg&) { c.OpenCollectionPanel(); });
    r.RegisterOp<UIManager>("CloseCollectionPanel",
                            [](UIManager& c, const CallArg&) { c.CloseCollectionPanel(); });
    r.RegisterOp<UIManager>("OpenUpgradeMenu",
                            [](UIManager& c, const CallArg& a) { c.OpenUpgradeMenu(a.AsInt()); });
    r.RegisterOp<UIManager>("CloseUpgradeMenu",
                            [](UIManager& c, const CallArg& a) { c.CloseUpgradeMenu(a.AsInt()); });
    r.RegisterOp<UIManager>("OpenRateUs", [](UIManager& c, const CallArg&) { c.OpenRateUs(); });
    r.RegisterOp<UIManager>("OpenShellScreen", [](UIManager& c, const CallArg&) { c.OpenShellScreen(); });
    r.RegisterOp<UIScreen>("Show", [](UIScreen& c, const CallArg&) { c.Show(); });
    r.RegisterOp<UIScreen>("Hide", [](UIScreen& c, const CallArg&) { c.Hide(); });
    r.RegisterOp<UIScreen>("OnHidden", [](UIScreen& c, const CallArg&) { c.OnHidden(); });
    r.RegisterOp<UIScreenHelper>("Show_UIManager",
                                 [](UIScreenHelper& c, const CallArg&) { c.Show_UIManager(); });
    r.RegisterOp<UIScreenHelper>("Hide", [](UIScreenHelper& c, const CallArg&) { c.Hide(); });
}

} // namespace game
