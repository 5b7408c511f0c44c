// The worlds that have nothing to play yet: each says so and offers the way back to world 1, which
// takes the wallet along and is where the next run starts.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiDriver.h"
#include "tests/scenario/support/WorldRun.h"

namespace {

using game::LevelLoad;

bool Shows(eng::Engine& engine, int scene) {
    return LevelLoad::Static(engine).CurrentSceneIndex == scene && !LevelLoad::Static(engine).changingWorld &&
           engine.Find(scene == 2 ? "Hud" : "Hud/Placeholder/BackButton") != nullptr;
}

TEST(PlaceholderWorld, EachOffersTheWayBackToWorldOneWithTheWallet) {
    for (int scene = 3; scene <= 7; ++scene) {
        SCOPED_TRACE("world " + std::to_string(scene - 1));
        auto prefs = std::make_unique<eng::MemoryPrefs>();
        prefs->SetInt(LevelLoad::LevelKey, scene);
        prefs->SetInt("Currency_Cash", 740);
        auto engine =
            scenario::StartRun(std::move(prefs), [scene](eng::Engine& e) { return Shows(e, scene); });
        ASSERT_TRUE(Shows(*engine, scene)) << "the world never came up";
        ASSERT_TRUE(eng::PressButton(*engine, "Hud/Placeholder/BackButton"));
        // A second tap while the screen covers changes nothing.
        eng::PressButton(*engine, "Hud/Placeholder/BackButton");
        for (int i = 0; i < 600 && !Shows(*engine, 2); ++i)
            engine->Step(scenario::kFrame);
        ASSERT_TRUE(Shows(*engine, 2)) << "world 1 never came back";
        engine->Run(60, scenario::kFrame);
        EXPECT_EQ(engine->GetPrefs().GetInt(LevelLoad::LevelKey), 2);
        EXPECT_EQ(engine->GetPrefs().GetInt("Currency_Cash"), 740);

        auto again =
            scenario::StartRun(scenario::CopyOfStore(*engine), [](eng::Engine& e) { return Shows(e, 2); });
        EXPECT_TRUE(Shows(*again, 2)) << "the next run did not start in world 1";
    }
}

} // namespace
