/*
 * Checks that a walkable box collider yields a navmesh that can be sampled, and that the mesh
 * disappears once the object is switched off.
 */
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
    // Half the box's height below zero, so its top surface lies at y = 0.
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
