/*
 * Checks the screen that starts the first load in the background, shows its progress and lets the
 * world in once it is loaded and a minimum show time has passed. The fixture places the screen
 * beside a hub and stretches the fake load to 30 frames, half a second, so a test can look at it
 * midway.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/core/LevelLoad.h"
#include "game/core/LoaderScreen.h"
#include "game/support/FakeScenes.h"

using game::LevelLoad;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class LoaderScreenTest : public ::testing::Test {
protected:
    LoaderScreenTest() {
        scenes = &test::FakeScenes::Install(engine, LevelLoad::LoaderSceneIndex);
        scenes->framesToLoad = 30;
        hub = engine.CreateObject("Hub")->AddComponent<LevelLoad>();
        screen = engine.CreateObject("Loader")->AddComponent<game::LoaderScreen>();
        LevelLoad::Static().OnStart.Add([this] { ++starts; });
    }
    eng::Engine engine;
    test::FakeScenes* scenes = nullptr;
    LevelLoad* hub = nullptr;
    game::LoaderScreen* screen = nullptr;
    int starts = 0;
};
} // namespace

TEST_F(LoaderScreenTest, LoadsInBackgroundShowsProgressAndActivatesWhenLoaded) {
    // Becomes empty when the screen is destroyed, while the raw pointer would dangle after the
    // scene change.
    eng::Ref<game::LoaderScreen> ref(screen);
    engine.Step(kFrame);
    EXPECT_EQ(scenes->asyncLoads, std::vector<int>{2});
    engine.Run(14, kFrame);
    // 15 of 30 frames have run, so progress is near one half; the wide bounds leave room for a few
    // frames either way.
    EXPECT_GT(ref->Progress(), 0.3f);
    EXPECT_LT(ref->Progress(), 0.7f);
    EXPECT_EQ(starts, 0);

    engine.Run(20, kFrame);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(scenes->activations, std::vector<int>{2});
    EXPECT_EQ(engine.ActiveScene(), 2);
    EXPECT_FALSE(ref); // the loader scene is gone
    EXPECT_EQ(LevelLoad::Instance(), hub);
    EXPECT_EQ(LevelLoad::WorldKey(), "World_1");
}

TEST_F(LoaderScreenTest, HoldsTheWorldBackForItsMinimumShowTime) {
    screen->MinShowTime = 2.0f;
    engine.Run(60, kFrame); // loaded after half a second
    EXPECT_FLOAT_EQ(screen->Progress(), 1.0f);
    EXPECT_EQ(starts, 0);
    // 122 frames in all, just over the two seconds.
    engine.Run(62, kFrame);
    EXPECT_EQ(starts, 1);
    engine.Step(kFrame);
    EXPECT_EQ(engine.ActiveScene(), 2);
}
