#include <gtest/gtest.h>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/Registration.h"
#include "game/core/DelayedActions.h"
#include "game/core/ScriptableValue.h"

TEST(Registration, EveryGameTypeIsKnownByItsName) {
    eng::Engine engine;
    game::RegisterGame(engine);
    const auto& components = engine.State<eng::ComponentRegistry>();
    for (const char* type : {"LevelLoad",
                             "LoaderScreen",
                             "ScreenCover",
                             "SaveKey_Manual",
                             "SaveKey_Aquarium",
                             "SaveKey_WorldSwitch",
                             "ScriptableBoolListener",
                             "Timer",
                             "ScriptableTimerDisplayer",
                             "TimerEvent",
                             "DelayedActionRunner",
                             "DelayedActionSequence",
                             "ActionRepeater",
                             "RoutineHost",
                             "PooledComponent",
                             "ParticlePool",
                             "AssetPreload",
                             "Deactivator",
                             "SelfDisabler",
                             "SnapToObject",
                             "RetentionEvent",
                             "Setting"})
        EXPECT_TRUE(components.Has(type)) << type;
    auto& assets = engine.State<eng::AssetRegistry>();
    for (const char* type : {"ScriptableInt", "ScriptableFloat", "ScriptableBool", "ScriptableString",
                             "ScriptableColor", "ScriptableURL", "ScriptableGroundRVButtonState",
                             "ScriptableEvent", "GameEvent", "ScriptableTimer", "ItemTypeData"})
        EXPECT_TRUE(assets.HasType(type)) << type;
    EXPECT_NE(assets.Create("ScriptableBool", "Flag"), nullptr);
    EXPECT_NE(assets.Find<game::ScriptableBool>("Flag"), nullptr);
}

TEST(Registration, ScenesCallOperationsByName) {
    eng::Engine engine;
    game::RegisterGame(engine);
    auto& registry = engine.State<eng::ComponentRegistry>();
    auto* o = engine.CreateObject("Thing");
    auto* added = registry.Add(*o, "SelfDisabler");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->TypeName(), "SelfDisabler");
    EXPECT_TRUE(registry.Call(*added, "DisableSelf"));
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_FALSE(registry.Call(*added, "Run"));

    auto* seq = static_cast<game::DelayedActionSequence*>(
        registry.Add(*engine.CreateObject("Seq"), "DelayedActionSequence"));
    EXPECT_TRUE(registry.Call(*seq, "Run"));
}
