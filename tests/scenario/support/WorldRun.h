// Shared by the scenario tests that play shipped worlds: an engine on a given store with the game
// registered and the scenes bound, entered through the loader as a run does, and a copy of a store
// for the next run.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "app/EngineBindings.h"
#include "app/Registrations.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/core/LevelLoad.h"

namespace scenario {

inline constexpr float kFrame = 1.0f / 60.0f;

// Starts a run on `prefs` and steps until `ready` holds (at most ten seconds). Content reports
// fail the test.
inline std::unique_ptr<eng::Engine> StartRun(std::unique_ptr<eng::MemoryPrefs> prefs,
                                             const std::function<bool(eng::Engine&)>& ready) {
    eng::EngineConfig config;
    config.prefs = std::move(prefs);
    auto engine = std::make_unique<eng::Engine>(std::move(config));
    app::RegisterAll(*engine);
    app::BindScenes(*engine);
    auto& scenes = engine->State<eng::SceneManager>();
    EXPECT_TRUE(scenes.Mount(RK_TEST_CONTENT_DIR));
    scenes.LoadScene(game::LevelLoad::LoaderSceneIndex);
    for (int i = 0; i < 600 && !ready(*engine); ++i)
        engine->Step(kFrame);
    for (const std::string& line : engine->State<eng::ContentLibrary>().Report().Lines())
        ADD_FAILURE() << line;
    return engine;
}

inline std::unique_ptr<eng::MemoryPrefs> CopyOfStore(eng::Engine& engine) {
    auto copy = std::make_unique<eng::MemoryPrefs>();
    for (const auto& e : engine.GetPrefs().Entries()) {
        if (auto* i = std::get_if<int32_t>(&e.value)) copy->SetInt(e.key, *i);
        if (auto* f = std::get_if<float>(&e.value)) copy->SetFloat(e.key, *f);
        if (auto* s = std::get_if<std::string>(&e.value)) copy->SetString(e.key, *s);
    }
    return copy;
}

} // namespace scenario
