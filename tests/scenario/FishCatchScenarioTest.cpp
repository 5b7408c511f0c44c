/*
 * Plays the fishing loop with simulated touch input until the backpack is full, then checks that
 * its contents survive a restart. On each frame the test picks the nearest fish the player's level
 * allows, turns its direction into a joystick drag and steps the engine. The catch events, the
 * backpack, the HUD tabs and the stored values must then agree on the counts. Finally a second
 * engine, started from a copy of the store, has to show the same numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiDriver.h"
#include "game/core/LevelLoad.h"
#include "game/economy/CurrencyTab.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner.h"
#include "game/items/Inventory.h"
#include "game/player/PlayerController.h"
#include "scenario/support/WorldRun.h"

namespace {

using game::ItemType;
using scenario::kFrame;

// World 1 from the shipped content, entered through the loader, with a player who may hook the
// first kinds. A joystick drag steers the player to the nearest catchable fish, as a person would.
class FishCatchScenario : public ::testing::Test {
protected:
    void Start(std::unique_ptr<eng::MemoryPrefs> prefs) {
        // Drops the previous engine before the next is built. A restart's prefs are already copied
        // by then, as the caller evaluates that argument first.
        engine.reset();
        engine = scenario::StartRun(
            std::move(prefs), [](eng::Engine& e) { return game::PlayerController::Instance(e) != nullptr; });
        ASSERT_NE(Player(), nullptr) << "world 1 never came up";
        Seconds(0.5f);
    }
    game::PlayerController* Player() const { return game::PlayerController::Instance(*engine); }
    void Seconds(float s) { engine->Run(static_cast<int>(s * 60.0f + 0.5f), kFrame); }

    // The nearest swimming fish the player may hook, or none.
    std::optional<glm::vec3> NearestCatch() const {
        const glm::vec3 at = Player()->Object().Position();
        std::optional<glm::vec3> best;
        float bestD = 1e30f;
        for (game::FishSpawner* s : game::FishSpawner::Spawners(*engine))
            for (const auto& [kind, list] : s->AvailableFish)
                for (const auto& f : list) {
                    // Skips empty slots, fish that cannot move and fish above the player's level.
                    if (!f || !f->CanMove || f->FishLevel > Player()->FishingLevel) continue;
                    const glm::vec3 p = f->Object().Position();
                    // Distance is measured over x and z only, so a difference in height does not
                    // affect which fish is nearest.
                    const float d = glm::length(glm::vec2(p.x - at.x, p.z - at.z));
                    if (d < bestD) bestD = d, best = p;
                }
        return best;
    }

    // Holds a drag from the middle of the screen towards `target` on the ground, camera-relative.
    void SteerTowards(const glm::vec3& target) {
        eng::GameObject* cam = engine->FindWithTag("MainCamera").front();
        glm::vec3 fwd = cam->Forward(), right = cam->Right();
        // Flattening both camera axes before normalising them keeps the camera's tilt out of the
        // steering. A target directly along the camera's right then gives d = (1, 0), which is a
        // drag of 160 to the right.
        fwd.y = right.y = 0.0f;
        const glm::vec3 to = target - Player()->Object().Position();
        glm::vec2 d(glm::dot(to, glm::normalize(right)), glm::dot(to, glm::normalize(fwd)));
        // On top of the target the length is near zero and normalising would divide by it, so the
        // tiny vector is kept and the pointer stays close to the centre.
        if (glm::length(d) > 1e-3f) d = glm::normalize(d);
        auto& input = engine->State<eng::Input>();
        const auto& screen = engine->State<eng::Screen>();
        const glm::vec2 centre(screen.Width() / 2, screen.Height() / 3);
        // The press gets a frame of its own before the first move. Later calls only move the
        // pointer, and the caller steps the engine.
        if (!dragging) {
            input.PushPointerDown(0, centre);
            engine->Step(kFrame);
            dragging = true;
        }
        input.PushPointerMove(0, centre + d * 160.0f);
    }
    // Lifts the pointer where it last was and runs one frame so that the release is processed.
    // Does nothing if no drag is active.
    void Release() {
        if (!dragging) return;
        auto& input = engine->State<eng::Input>();
        input.PushPointerUp(0, input.PointerPosition());
        engine->Step(kFrame);
        dragging = false;
    }

    // Returns 0 for a kind without a tab, but -1 without an inventory, which can never match a
    // real count. A tab's text must start with a number, as std::stoi throws otherwise.
    int TabCount(ItemType k) {
        auto* inventory = engine->FindObjectOfType<game::Inventory>();
        if (!inventory) return -1;
        game::CurrencyTab* tab = inventory->TabOf(k);
        return tab ? std::stoi(tab->ShownText()) : 0;
    }

    std::unique_ptr<eng::Engine> engine;
    bool dragging = false;
};

} // namespace

TEST_F(FishCatchScenario, ThePlayerCatchesUntilFullAndTheRestartRestoresThePack) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetInt("player_Level_", 1);
    Start(std::move(prefs));
    game::PlayerController* player = Player();
    ASSERT_EQ(player->FishingLevel, 1);
    ASSERT_FALSE(game::FishSpawner::Spawners(*engine).empty());
    int catches = 0;
    // The handler refers to a local variable; the player holding it goes away at the second Start,
    // while that local is still alive.
    player->OnCatch.Add([&](ItemType) { ++catches; });

    const int capacity = player->FishCapacity();
    for (int frame = 0; frame < 60 * 240 && player->FishCount() < capacity; ++frame) {
        // The target is chosen afresh on every frame because fish swim and get caught. When none
        // qualifies, the last drag stays held.
        if (auto target = NearestCatch()) SteerTowards(*target);
        engine->Step(kFrame);
    }
    Release();
    ASSERT_EQ(player->FishCount(), capacity) << "the player filled the pack within four minutes";
    EXPECT_EQ(catches, capacity);
    Seconds(3.0f); // every catch has landed and its icon has reached its tab

    int shown = 0;
    for (ItemType k : player->GetContainingTypes()) {
        EXPECT_EQ(TabCount(k), player->ItemCount(k));
        shown += player->ItemCount(k);
    }
    EXPECT_EQ(shown, capacity);
    EXPECT_EQ(eng::LabelText(*engine, "Sea/FishHud/Space/Label"), "     ")
        << "full: the notice shows instead";
    EXPECT_TRUE(player->HookedFishes.empty());

    // The saved backpack holds the same counts, and the next visit restores them.
    game::LevelLoad::CallSave(false);
    // Copied by value, since the player is destroyed with its engine at the restart.
    std::map<ItemType, int> before;
    for (ItemType k : player->GetContainingTypes())
        before[k] = player->ItemCount(k);
    // Each kind has its own key, and a missing one adds 0, so a kind that was not saved leaves the
    // sum short of capacity.
    int stored = 0;
    for (const auto& [k, n] : before)
        stored += engine->GetPrefs().GetInt("World_1Player_Storage_" + std::string(game::ItemTypeName(k)), 0);
    EXPECT_EQ(stored, capacity);

    Start(scenario::CopyOfStore(*engine));
    // The old pointer is dangling after Start, so the player must be fetched again.
    player = Player();
    EXPECT_EQ(player->FishCount(), capacity);
    for (const auto& [k, n] : before) {
        EXPECT_EQ(player->ItemCount(k), n);
        // The tabs must be filled from the restored pack, as nothing has been caught in this run.
        EXPECT_EQ(TabCount(k), n);
    }
}
