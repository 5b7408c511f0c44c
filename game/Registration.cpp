#include "game/Registration.h"

#include "game/aquarium/Registration.h"
#include "game/audio/AudioRegistration.h"
#include "game/cash/Registration.h"
#include "game/core/SceneHelperRegistration.h"
#include "game/economy/Registration.h"
#include "game/fishing/Registration.h"
#include "game/items/Registration.h"
#include "game/economy/Registration.h"
#include "game/player/Registration.h"
#include "game/ui/Registration.h"
#include "game/ui/VisualHelperRegistration.h"
#include "game/upgrades/Registration.h"
#include "game/worlds/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/analytics/RetentionEvent.h"
#include "game/core/DelayedActions.h"
#include "game/core/LevelLoad.h"
#include "game/core/LoaderScreen.h"
#include "game/core/ParticlePool.h"
#include "game/core/RoutineHost.h"
#include "game/core/SaveKey.h"
#include "game/core/SceneHelpers.h"
#include "game/core/ScriptableBoolListener.h"
#include "game/core/ScriptableEvent.h"
#include "game/core/ScriptableTimer.h"
#include "game/core/ScriptableTimerDisplayer.h"
#include "game/core/ScriptableValue.h"
#include "game/core/Timer.h"
#include "game/core/TimerEvent.h"
#include "game/economy/ItemTypeData.h"
#include "game/ui/ScreenCover.h"
#include "game/ui/Setting.h"

namespace game {

namespace {
using eng::CallArg;

void RegisterComponents(eng::ComponentRegistry& r) {
    r.Register<LevelLoad>("LevelLoad");
    r.Register<LoaderScreen>("LoaderScreen");
    r.Register<ScreenCover>("ScreenCover");
    r.Register<SaveKey_Manual>("SaveKey_Manual");
    r.Register<SaveKey_Aquarium>("SaveKey_Aquarium");
    r.Register<SaveKey_WorldSwitch>("SaveKey_WorldSwitch");
    r.Register<ScriptableBoolListener>("ScriptableBoolListener");
    r.Register<Timer>("Timer");
    r.Register<ScriptableTimerDisplayer>("ScriptableTimerDisplayer");
    r.Register<TimerEvent>("TimerEvent");
    r.Register<DelayedActionRunner>("DelayedActionRunner");
    r.Register<DelayedActionSequence>("DelayedActionSequence");
    r.Register<ActionRepeater>("ActionRepeater");
    r.Register<RoutineHost>("RoutineHost");
    r.Register<PooledComponent>("PooledComponent");
    r.Register<ParticlePool>("ParticlePool");
    r.Register<AssetPreload>("AssetPreload");
    r.Register<Deactivator>("Deactivator");
    r.Register<SelfDisabler>("SelfDisabler");
    r.Register<SnapToObject>("SnapToObject");
    r.Register<RetentionEvent>("RetentionEvent");
    r.Register<Setting>("Setting");
}

void RegisterOps(eng::ComponentRegistry& r) {
    r.RegisterOp<LevelLoad>("LoadLevel",
                            [](LevelLoad&, const CallArg& a) { LevelLoad::LoadLevel(a.AsInt()); });
    r.RegisterOp<LevelLoad>("FirstLoad", [](LevelLoad& c, const CallArg& a) { c.FirstLoad(a.AsBool(true)); });
    r.RegisterOp<LevelLoad>("AllowSceneActivation",
                            [](LevelLoad& c, const CallArg&) { c.AllowSceneActivation(); });
    r.RegisterOp<Timer>("ClearData", [](Timer& c, const CallArg&) { c.ClearData(); });
    r.RegisterOp<Timer>("ADWatch", [](Timer& c, const CallArg&) { c.ADWatch(); });
    r.RegisterOp<DelayedActionRunner>("Run", [](DelayedActionRunner& c, const CallArg&) { c.Run(); });
    r.RegisterOp<DelayedActionSequence>("Run", [](DelayedActionSequence& c, const CallArg&) { c.Run(); });
    r.RegisterOp<ActionRepeater>("RunAction", [](ActionRepeater& c, const CallArg&) { c.RunAction(); });
    r.RegisterOp<PooledComponent>("PreLoad", [](PooledComponent& c, const CallArg& a) {
        if (std::holds_alternative<std::monostate>(a.value))
            c.PreLoad();
        else
            c.PreLoad(a.AsInt());
    });
    r.RegisterOp<ParticlePool>("PlayOneTimeUse", [](ParticlePool& c, const CallArg&) { c.PlayOneTimeUse(); });
    r.RegisterOp<ParticlePool>("Finish", [](ParticlePool& c, const CallArg&) { c.Finish(); });
    r.RegisterOp<SelfDisabler>("DisableSelf", [](SelfDisabler& c, const CallArg&) { c.DisableSelf(); });
    r.RegisterOp<Setting>("OnGearClick", [](Setting& c, const CallArg&) { c.OnGearClick(); });
    r.RegisterOp<Setting>("SettingScreenActivation",
                          [](Setting& c, const CallArg& a) { c.SettingScreenActivation(a.AsBool()); });
    r.RegisterOp<Setting>("OnCloseButtonClicked",
                          [](Setting& c, const CallArg&) { c.OnCloseButtonClicked(); });
    r.RegisterOp<Setting>("OnVibrateClick", [](Setting& c, const CallArg&) { c.OnVibrateClick(); });
    r.RegisterOp<Setting>("OnMusicClick", [](Setting& c, const CallArg&) { c.OnMusicClick(); });
    r.RegisterOp<Setting>("OnSoundClick", [](Setting& c, const CallArg&) { c.OnSoundClick(); });
}

void RegisterAssets(eng::AssetRegistry& r) {
    r.RegisterType<ScriptableInt>("ScriptableInt");
    r.RegisterType<ScriptableFloat>("ScriptableFloat");
    r.RegisterType<ScriptableBool>("ScriptableBool");
    r.RegisterType<ScriptableString>("ScriptableString");
    r.RegisterType<ScriptableColor>("ScriptableColor");
    r.RegisterType<ScriptableURL>("ScriptableURL");
    r.RegisterType<ScriptableGroundRVButtonState>("ScriptableGroundRVButtonState");
    r.RegisterType<ScriptableEvent>("ScriptableEvent");
    r.RegisterType<GameEvent>("GameEvent");
    r.RegisterType<ScriptableTimer>("ScriptableTimer");
    r.RegisterType<ItemTypeData>("ItemTypeData");
}
} // namespace

void RegisterGame(eng::Engine& engine) {
    RegisterAudio(engine);
    RegisterSceneHelpers(engine);
    RegisterVisualHelpers(engine);
    RegisterEconomy(engine);
    RegisterUi(engine);
    RegisterCash(engine);
    RegisterWorlds(engine);
    RegisterUpgrades(engine);
    RegisterItems(engine);
    RegisterFishing(engine);
    RegisterAquarium(engine);
    RegisterPlayer(engine);
    auto& components = engine.State<eng::ComponentRegistry>();
    RegisterComponents(components);
    RegisterOps(components);
    RegisterAssets(engine.State<eng::AssetRegistry>());
}

} // namespace game
