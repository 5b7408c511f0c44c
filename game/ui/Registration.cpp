/*
 * Makes the UI components known to the content registry and gives some of them operations that can
 * be called by name. Types are registered first, then the operations, each a small lambda that
 * turns the generic CallArg into the typed call of one method. Setting, ParticleRotator and
 * RenderPack name their operations in their own Bind functions, so none are listed for them here.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/ui/AlphaSetter.h"
#include "game/ui/AnimationEventListener.h"
#include "game/ui/AnimationPlayer.h"
#include "game/ui/AnimatorParamSetter.h"
#include "game/ui/BlendShapeSet.h"
#include "game/ui/CameraAnimManager.h"
#include "game/ui/CameraController.h"
#include "game/ui/CameraFocusManager.h"
#include "game/ui/Collectible_UI.h"
#include "game/ui/LookAtCamera.h"
#include "game/ui/MaterialTiling.h"
#include "game/ui/ObjectSpinner.h"
#include "game/ui/OnScreenFollower.h"
#include "game/ui/ParticleRotator.h"
#include "game/ui/RenderPack.h"
#include "game/ui/ScreenCover.h"
#include "game/ui/Setting.h"
#include "game/ui/ShadowCastingManager.h"
#include "game/ui/TextPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIScreen.h"
#include "game/ui/WaveParticleHandler.h"

namespace game {

// A name is looked up together with its component type, which is why Hide can be given for both
// UIScreen and UIScreenHelper. The strings are separate from the C++ names: renaming a method
// leaves its operation name as it was, and content that uses the name depends on that.
void RegisterUi(eng::Registry& r) {
    r.Register<ScreenCover>();
    r.Register<Setting>();
    r.Register<LookAtCamera>();
    r.Register<OnScreenFollower>();
    r.Register<AnimationPlayer>();
    r.Register<AlphaSetter>();
    r.Register<ObjectSpinner>();
    r.Register<AnimationEventListener>();
    r.Register<AnimatorParamSetter>();
    r.Register<BlendShapeSet>();
    r.Register<MaterialTiling>();
    r.Register<ParticleRotator>();
    r.Register<WaveParticleHandler>();
    r.Register<ShadowCastingManager>();
    r.Register<RenderPack>();
    using eng::CallArg;
    r.Register<UIManager>();
    r.Register<UIScreen>();
    r.Register<UIScreenHelper>();
    r.Register<Collectible_UI>();
    r.Register<Collectible_UI_Sized>();
    r.Register<CameraController>();
    r.Register<CameraFocusManager>();
    r.Register<CameraAnimManager>();
    r.Register<TextPanel>();
    r.Register<PanelScaler>();
    // The unnamed CallArg marks an operation that takes no argument; whatever the caller passes is
    // ignored.
    r.RegisterOp<PanelScaler>("ResetSize", [](PanelScaler& c, const CallArg&) { c.ResetSize(); });
    r.RegisterOp<CameraAnimManager>("AnimateMermaid",
                                    [](CameraAnimManager& c, const CallArg&) { c.AnimateMermaid(); });
    r.RegisterOp<CameraAnimManager>("BringBack", [](CameraAnimManager& c, const CallArg&) { c.BringBack(); });
    // True is handed to AsBool as the fallback, which matters here because
    // DeactiveStartMenu(false) returns without doing anything.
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
    // The integer is an index into the hub's ShopPanels; UIManager checks its range before it
    // touches the list, so the lambda passes it on unchecked.
    r.RegisterOp<UIManager>("OpenUpgradeMenu",
                            [](UIManager& c, const CallArg& a) { c.OpenUpgradeMenu(a.AsInt()); });
    r.RegisterOp<UIManager>("CloseUpgradeMenu",
                            [](UIManager& c, const CallArg& a) { c.CloseUpgradeMenu(a.AsInt()); });
    r.RegisterOp<UIManager>("OpenRateUs", [](UIManager& c, const CallArg&) { c.OpenRateUs(); });
    r.RegisterOp<UIManager>("OpenShellScreen", [](UIManager& c, const CallArg&) { c.OpenShellScreen(); });
    r.RegisterOp<UIScreen>("Show", [](UIScreen& c, const CallArg&) { c.Show(); });
    r.RegisterOp<UIScreen>("Hide", [](UIScreen& c, const CallArg&) { c.Hide(); });
    r.RegisterOp<UIScreen>("OnHidden", [](UIScreen& c, const CallArg&) { c.OnHidden(); });
    // This operation keeps the method's longer name, since the helper also has a Show that takes a
    // callback, which a CallArg is not used to carry here.
    r.RegisterOp<UIScreenHelper>("Show_UIManager",
                                 [](UIScreenHelper& c, const CallArg&) { c.Show_UIManager(); });
    r.RegisterOp<UIScreenHelper>("Hide", [](UIScreenHelper& c, const CallArg&) { c.Hide(); });
}

} // namespace game
