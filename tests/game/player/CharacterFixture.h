// A figure on a small shore: a 20 x 20 platform (top at 0) whose north edge (z = 10) drops to a
// water surface 3 units lower, reaching to z = 60. The platform's tag decides whether its edge is
// dive-able. The figure is a capsule body with a Character and a turning model; frames are 1/60 s.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Character.h"

namespace test {

inline constexpr float kFrame = 1.0f / 60.0f;

class CharacterFixture : public ::testing::Test {
protected:
    explicit CharacterFixture(std::string platformTag = "Ground") {
        engine.State<eng::PhysicsWorld>();
        platform = Box("Platform", {0, -0.5f, 0}, {20, 1, 20}, platformTag);
        water = Box("Water", {0, -3.5f, 35}, {20, 1, 50}, "Untagged");

        figure = engine.CreateObject("Figure");
        figure->SetTag("Carrier");
        figure->SetLocalPosition({0, 0, 0});
        auto* capsule = figure->AddComponent<eng::CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        body = figure->AddComponent<eng::Rigidbody>();
        model = engine.CreateObject("Model", figure);
        bodyRenderer = model->AddComponent<eng::MeshRenderer>();
        pack = engine.CreateObject("Pack", model);
        packRenderer = pack->AddComponent<eng::MeshRenderer>();
        character = figure->AddComponent<game::Character>();
        character->Graphics = model;
        character->PlayerObject = bodyRenderer;
        character->BackPack_render = packRenderer;
        Seconds(0.2f);
    }

    eng::GameObject* Box(const std::string& name, glm::vec3 centre, glm::vec3 size, const std::string& tag) {
        eng::GameObject* o = engine.CreateObject(name);
        o->SetLocalPosition(centre);
        o->SetLocalScale(size);
        o->SetTag(tag);
        o->AddComponent<eng::BoxCollider>();
        return o;
    }

    void Seconds(float s) { engine.Run(static_cast<int>(s * 60.0f + 0.5f), kFrame); }
    // Steers as the joystick would, every frame for `s` seconds.
    void Walk(glm::vec3 direction, float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) {
            character->Move(direction, 1.0f);
            engine.Step(kFrame);
        }
    }

    eng::Engine engine;
    eng::GameObject* platform = nullptr;
    eng::GameObject* water = nullptr;
    eng::GameObject* figure = nullptr;
    eng::GameObject* model = nullptr;
    eng::GameObject* pack = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::MeshRenderer* bodyRenderer = nullptr;
    eng::MeshRenderer* packRenderer = nullptr;
    game::Character* character = nullptr;
};

} // namespace test
