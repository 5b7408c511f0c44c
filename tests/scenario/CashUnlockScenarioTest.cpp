#include <gtest/gtest.h>

#include <memory>

#include "app/EngineBindings.h"
#include "app/Registrations.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/cash/CashArea.h"
#include "game/cash/CashStack.h"
#include "game/core/LevelLoad.h"
#include "game/economy/CurrencyManager.h"
#include "game/support/StandInPlayer.h"
#include "game/ui/UIManager.h"
#include "scenario/support/WorldRun.h"

namespace {

using game::ItemType;

class CashUnlock : public ::testing::Test {
protected:
    void Start(std::unique_ptr<eng::MemoryPrefs> prefs) {
        engine = scenario::StartRun(std::move(prefs),
                                    [](eng::Engine& e) { return game::UIManager::Instance(e) != nullptr; });
        ASSERT_NE(game::UIManager::Instance(*engine), nullptr);
        Seconds(0.1f);
        eng::GameObject* p = engine->CreateObject("StandIn");
        p->SetTag("Carrier");
        player = p->AddComponent<test::StandInPlayer>();
        p->AddComponent<eng::BoxCollider>()->size = {0.8f, 1.8f, 0.8f};
        auto* body = p->AddComponent<eng::Rigidbody>();
        // Kinematic and free of gravity, the body stays where WalkTo puts it.
        body->isKinematic = true;
        body->useGravity = false;
        p->SetLocalPosition({0, 1, 0});
        Seconds(0.1f);
    }
    // Adding 0.5 rounds to the nearest whole frame before the cast truncates: 0.1 s gives 6
    // frames, 3 s gives 180.
    void Seconds(float s) { engine->Run(static_cast<int>(s * 60.0f + 0.5f), kFrame); }
    eng::GameObject* Find(const char* path) { return engine->Find(path); }
    // Jumps straight to the target, touching nothing on the way. The lift of 0.9 is half the
    // collider's height of 1.8, and the short run afterwards gives the world frames to notice the
    // arrival.
    void WalkTo(const char* path) {
        const glm::vec3 at = Find(path)->Position();
        player->Object().SetPosition(at + glm::vec3(0, 0.9f, 0));
        Seconds(0.1f);
    }
    int32_t Cash() { return game::CurrencyManager::Instance(*engine)->GetAmount(ItemType::Cash); }

    static constexpr float kFrame = scenario::kFrame;
    std::unique_ptr<eng::Engine> engine;
    test::StandInPlayer* player = nullptr;
};

TEST_F(CashUnlock, PickUpThePileThenBuyTheFirstPadAndTheNextAppearsAcrossARestart) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    prefs->SetInt("World_1SavedCash", 245);
    Start(std::move(prefs));
    // The pile's 245 is not wallet money until it is picked up, so 100 + 245 gives the 345
    // expected below.
    EXPECT_EQ(Cash(), 100);
    EXPECT_FALSE(Find("World1_Unlocks/TankPad_2")->ActiveSelf());

    WalkTo("World1_Unlocks/CashStack");
    Seconds(3.0f);
    EXPECT_EQ(Cash(), 345) << "the saved pile, rebuilt as notes, all collected";

    WalkTo("World1_Unlocks/TankPad_1/Pad");
    player->onDeplete.Invoke(*player, true); // stands still
    Seconds(3.0f);
    const auto* pad = Find("World1_Unlocks/TankPad_1")->GetComponent<game::CashArea>();
    EXPECT_TRUE(pad->Closed);
    // The price is read from the pad, so the test does not repeat a number from the content.
    EXPECT_EQ(Cash(), 345 - pad->CashAmount());
    EXPECT_TRUE(Find("World1_Unlocks/TankPad_2")->ActiveSelf());

    game::LevelLoad::CallSave(false);
    // The save must come before the copy. The copy is made while the old engine still exists,
    // because arguments are evaluated before Start replaces it; `pad` and the old player die with
    // that engine.
    Start(scenario::CopyOfStore(*engine));
    EXPECT_FALSE(Find("World1_Unlocks/TankPad_1")->ActiveSelf());
    EXPECT_TRUE(Find("World1_Unlocks/TankPad_2")->ActiveSelf());
    EXPECT_EQ(Find("World1_Unlocks/CashStack")->GetComponent<game::CashStack>()->CashAmount, 0);
}

} // namespace
