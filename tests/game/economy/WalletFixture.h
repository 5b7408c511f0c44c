// A world scene with the UI hub and the wallet, loaded through the lifecycle hub so that save and
// scene-change broadcasts are the real ones. Balance tabs and collect icons are code templates.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/core/LevelLoad.h"
#include "game/core/Pool.h"
#include "game/economy/CurrencyManager.h"
#include "game/support/FakeScenes.h"
#include "game/support/Services.h"
#include "game/ui/ScreenCover.h"
#include "game/ui/UIManager.h"

namespace test {

// Boot and Enter are separate steps that each test calls itself, so it can write stored balances
// in between, before the wallet reads them. The pointers below belong to the engine and are valid
// only until the next Boot or TearDown.
class WalletFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kMoveTime = 0.8f;

    // Starts a new engine on a fixed clock. Without a store passed in, it begins with an empty
    // one, so nothing carries over from an earlier Boot.
    void Boot(std::unique_ptr<eng::MemoryPrefs> prefs = nullptr) {
        eng::EngineConfig config;
        config.prefs = prefs ? std::move(prefs) : std::make_unique<eng::MemoryPrefs>();
        config.clock = std::make_unique<eng::ManualClock>(eng::DateTime::FromCivil(2026, 3, 1, 9));
        engine = std::make_unique<eng::Engine>(std::move(config));
        scenes = &FakeScenes::Install(*engine, game::LevelLoad::LoaderSceneIndex);
        // Ignores the scene index, so each scene gets the same wallet and differs only in what the
        // index means to the game.
        scenes->build = [this](int) { BuildWorld(); };
        game::Pool::RegisterTemplate("Tab", [this] {
            eng::GameObject* o = engine->CreateObject("Tab");
            o->AddComponent<game::CurrencyTab>();
            return o;
        });
        game::Pool::RegisterTemplate("Icon", [this] {
            eng::GameObject* o = engine->CreateObject("Icon");
            auto* icon = o->AddComponent<game::Collectible_UI>();
            icon->MoveTime = kMoveTime;
            return o;
        });
        engine->CreateObject("Cover")->AddComponent<game::ScreenCover>();
        lifecycle = engine->CreateObject("Hub")->AddComponent<game::LevelLoad>();
    }
    // Destroys the engine while the fixture is still whole, because the lambdas given to it use
    // this object. Calling it twice does no harm, as resetting an empty pointer does nothing.
    void TearDown() override { engine.reset(); }

    // The remembered world, loaded at once.
    void Enter() {
        lifecycle->FirstLoad(false);
        engine->Step(kFrame);
    }
    // The 90 frames let the load finish, and they also count towards any icon flight or batch
    // still open.
    void ChangeWorld(int index) {
        game::LevelLoad::LoadLevel(index);
        Seconds(1.5f);
    }
    // Adds a half before truncating, so a product just under a whole number does not lose a frame:
    // 0.8 s gives 48 frames.
    void Seconds(float s) { engine->Run(static_cast<int>(s * 60.0f + 0.5f), kFrame); }

    // Keeps the HUD inactive until the wallet has its currencies and the UI manager is attached,
    // so they wake up complete.
    virtual void BuildWorld() {
        eng::GameObject* hud = engine->CreateObject("Hud");
        hud->SetActive(false);
        eng::GameObject* walletObject = engine->CreateObject("Wallet", hud);
        auto* w = walletObject->AddComponent<game::CurrencyManager>();
        w->Currencies_UI = "Icon";
        w->MaxInterval = 1.0f;
        for (game::ItemType type : {game::ItemType::Cash, game::ItemType::Gem}) {
            game::Currency c;
            c.Type = type;
            c.StartAmount = 0;
            c.TabTemplate = "Tab";
            // Takes the size before the push, so Cash gets tab 0 and Gem tab 1.
            c.TabIndex = static_cast<int32_t>(w->Datas.size());
            w->Datas.push_back(c);
        }
        hud->AddComponent<game::UIManager>();
        hud->SetActive(true);
    }

    // Looks the wallet up on each call, because a world change replaces it. A reference kept
    // across ChangeWorld would point to the old one.
    game::CurrencyManager& W() { return *game::CurrencyManager::Instance(*engine); }
    eng::Prefs& Prefs() { return engine->GetPrefs(); }
    // The design events sent so far, read from the engine's analytics stand-in.
    struct Events {
        eng::Engine& engine;
        std::vector<eng::AnalyticsEvent> DesignEvents(const std::string& prefix) const {
            return test::DesignEvents(engine, prefix);
        }
    };
    Events Recorded() { return Events{*engine}; }

    std::unique_ptr<eng::Engine> engine;
    FakeScenes* scenes = nullptr;
    game::LevelLoad* lifecycle = nullptr;
};

} // namespace test
