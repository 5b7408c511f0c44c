#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "app/desktop/Desktop.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/core/LevelLoad.h"
#include "game/economy/CurrencyTab.h"
#include "game/fishing/Fish.h"
#include "game/items/Inventory.h"
#include "game/player/Character.h"
#include "game/player/PackStack.h"
#include "game/player/PlayerController.h"
#include "game/ui/UIManager.h"
#include "scenario/support/WorldRun.h"

namespace {

using game::ItemType;
using scenario::kFrame;

// World 1 from the shipped content, entered through the loader, played with the joystick the way
// a person would: a finger held on the screen and moved toward where the player should go.
class PlayerCatch : public ::testing::Test {
protected:
    void Start(std::unique_ptr<eng::MemoryPrefs> prefs) {
        engine = scenario::StartRun(
            std::move(prefs), [](eng::Engine& e) { return game::PlayerController::Instance(e) != nullptr; });
        ASSERT_NE(Player(), nullptr) << "world 1 never came up";
        engine->Run(6, kFrame);
    }

    game::PlayerController* Player() const { return game::PlayerController::Instance(*engine); }
    glm::vec3 PlayerPos() const { return Player()->Object().Position(); }
    eng::Input& Input() { return engine->State<eng::Input>(); }

    // One frame of steering toward `target` on the ground: the camera looks along +z without
    // turning, so screen right is world +x and screen up is world +z.
    void SteerToward(glm::vec3 target) {
        const glm::vec3 d = target - PlayerPos();
        const glm::vec2 dir =
            glm::length(glm::vec2(d.x, d.z)) > 1e-3f ? glm::normalize(glm::vec2(d.x, d.z)) : glm::vec2(0.0f);
        if (!held) {
            Input().PushPointerDown(0, kFinger);
            held = true;
            engine->Step(kFrame);
        }
        Input().PushPointerMove(0, kFinger + dir * 90.0f);
        engine->Step(kFrame);
    }
    void Release() {
        if (!held) return;
        Input().PushPointerUp(0, kFinger);
        held = false;
        engine->Step(kFrame);
    }

    // The nearest swimming fish the player may hook in the area around `centre`.
    game::Fish* NearestHookable(glm::vec3 centre) const {
        game::Fish* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (game::Fish* f : engine->FindObjectsOfType<game::Fish>()) {
            if (f->IsHooked || f->FishLevel > Player()->FishingLevel || !f->CanMove) continue;
            const glm::vec3 p = f->Object().Position();
            if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)) > 12.0f) continue;
            const float d = glm::distance(p, PlayerPos());
            if (d < bestDistance) bestDistance = d, best = f;
        }
        return best;
    }

    std::map<ItemType, int32_t> Held() const {
        std::map<ItemType, int32_t> held;
        for (const auto& [kind, count] : Player()->Items)
            if (count > 0) held[kind] = count;
        return held;
    }

    const glm::vec2 kFinger{540.0f, 700.0f};
    bool held = false;
    std::unique_ptr<eng::Engine> engine;
};

// The joystick takes the player from the beach into the first sea area, where it hooks and
// catches until the pack is full; the counts, the stack on the back and the saved backpack agree,
// and a restart brings the same pack back.
TEST_F(PlayerCatch, JoystickToTheSeaCatchUntilFullAndRestoreAfterRestart) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetInt("player_Level_", 1); // the first tank is open: clown fish may be hooked
    Start(std::move(prefs));
    game::PlayerController& player = *Player();
    game::Character& figure = *game::PlayerController::Char(*engine);
    ASSERT_EQ(player.InventoryCapacity(), 5);
    eng::GameObject* seaArea = engine->Find("Sea/SeaArea_1");
    ASSERT_NE(seaArea, nullptr);
    const glm::vec3 area = seaArea->Position();

    int catches = 0;
    player.OnCatch.Add([&](ItemType) { ++catches; });
    bool swam = false;
    for (int frame = 0; frame < 60 * 60 && glm::distance(glm::vec2(PlayerPos().x, PlayerPos().z),
                                                         glm::vec2(area.x, area.z)) > 2.0f;
         ++frame) {
        SteerToward(area);
        swam = swam || figure.CurrentState == game::FootingState::Water;
    }
    ASSERT_LE(glm::distance(glm::vec2(PlayerPos().x, PlayerPos().z), glm::vec2(area.x, area.z)), 2.0f)
        << "the joystick never brought the player to the sea area";
    EXPECT_TRUE(swam);
    EXPECT_EQ(figure.CurrentState, game::FootingState::Water);

    for (int frame = 0; frame < 60 * 240 && player.HasStoreSpace(); ++frame) {
        if (game::Fish* fish = NearestHookable(area))
            SteerToward(fish->Object().Position());
        else
            SteerToward(area);
    }
    Release();
    engine->Run(120, kFrame); // the last catches land in the pack
    ASSERT_FALSE(player.HasStoreSpace()) << "the pack never filled";
    EXPECT_EQ(player.InventoryItems, 5);
    EXPECT_EQ(catches, 5);
    EXPECT_TRUE(player.HookedFishes.empty()) << "a full pack hooks nothing more";
    EXPECT_FLOAT_EQ(figure.SwimSpeedMultiplier, 0.65f);
    auto* stack = player.Object().GetComponentInChildren<game::PackStack>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Shown, 5) << "the stack on the back shows every fish held";

    const std::map<ItemType, int32_t> caught = Held();
    int32_t total = 0;
    for (const auto& [kind, count] : caught)
        total += count;
    EXPECT_EQ(total, player.InventoryItems);

    // RK_PLAYER_SHOT=<png> also draws this moment (the player in the fenced area, fish around, the
    // stack on the back, the HUD); it needs the offscreen video driver.
    if (const char* shot = std::getenv("RK_PLAYER_SHOT")) {
        EXPECT_EQ(app::desktop::RenderScreenshot(*engine, shot, 3, 1280, 720), 0);
    }

    // The on-screen inventory, where the scene has one, shows each kind's count once its icons
    // have landed.
    engine->Run(180, kFrame);
    if (auto* inventory = engine->FindObjectOfType<game::Inventory>()) {
        for (const auto& [kind, count] : caught) {
            auto tab = inventory->Tabs.find(kind);
            ASSERT_NE(tab, inventory->Tabs.end()) << game::ItemTypeName(kind);
            ASSERT_TRUE(tab->second);
            EXPECT_EQ(tab->second->ShownText(), std::to_string(count)) << game::ItemTypeName(kind);
        }
    }

    game::LevelLoad::CallSave(false);
    for (const auto& [kind, count] : caught)
        EXPECT_EQ(
            engine->GetPrefs().GetInt("World_1Player_Storage_" + std::string(game::ItemTypeName(kind)), -1),
            count);

    auto store = scenario::CopyOfStore(*engine);
    engine.reset();
    Start(std::move(store));
    EXPECT_EQ(Held(), caught) << "a restart restores the pack";
    EXPECT_EQ(Player()->InventoryItems, 5);
    EXPECT_FALSE(Player()->HasStoreSpace());
    EXPECT_EQ(Player()->Object().GetComponentInChildren<game::PackStack>()->Shown, 5);
}

} // namespace
