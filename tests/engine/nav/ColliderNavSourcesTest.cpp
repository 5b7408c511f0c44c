#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/nav/ColliderNavSources.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"

using namespace eng;

TEST(ColliderNavSources, WalkableCollidersBecomeTheNavmeshAndItFollowsThem) {
    Engine engine;
    UseWalkableColliders(engine);
    GameObject* ground = engine.CreateObject("ground");
    auto* box = ground->AddComponent<BoxCollider>();
    box->size = {20, 1, 20};
    box->walkable = true;
    ground->SetLocalPosition({0, -0.5f, 0});
    engine.Step(1 / 60.f);
    auto& nav = engine.State<NavSystem>();
    auto hit = nav.SamplePosition({3, 0.5f, 3}, 1.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->position.y, 0.0f, 0.15f);
    ground->SetActive(false);
    engine.Step(1 / 60.f);
    EXPECT_FALSE(nav.SamplePosition({3, 0.5f, 3}, 1.0f));
}

// A scene loaded at once (colliders and surfaces switched on before any frame) is built once, in
// its first frame, whichever of the two noticed it first; later frames build only on a change.
TEST(ColliderNavSources, ASceneLoadedAtOnceBuildsOnceInItsFirstFrame) {
    Engine engine;
    auto& nav = engine.State<NavSystem>();
    UseWalkableColliders(engine);
    engine.Step(1 / 60.f); // an empty scene first, as the loader is
    const uint64_t before = nav.BuildCount();
    for (int i = 0; i < 3; ++i) {
        GameObject* tile = engine.CreateObject("tile");
        tile->SetLocalPosition({10.0f * static_cast<float>(i), -0.5f, 0});
        auto* box = tile->AddComponent<BoxCollider>();
        box->size = {10, 1, 10};
        box->walkable = true;
    }
    engine.Step(1 / 60.f);
    EXPECT_EQ(nav.BuildCount(), before + 1);
    EXPECT_EQ(nav.CalculatePath({-3, 0, 0}, {23, 0, 0}).status, NavPathStatus::Complete);
    engine.Run(3, 1 / 60.f);
    EXPECT_EQ(nav.BuildCount(), before + 1);
    engine.Find("tile")->SetActive(false);
    engine.Run(3, 1 / 60.f);
    EXPECT_EQ(nav.BuildCount(), before + 2);
}
