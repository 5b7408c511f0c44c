// The player on the small shore of CharacterFixture, with its controller, a joystick and the UI
// hub, in world 1. The controller is created and started by MakePlayer(), so tests can store
// values first.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/LevelLoad.h"
#include "game/player/CharacterFixture.h"
#include "game/player/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/ui/UIManager.h"

namespace test {

class PlayerFixture : public CharacterFixture {
protected:
    PlayerFixture() {
        input = engine.CreateObject("Input")->AddComponent<game::InputManager>();
        hub = engine.CreateObject("Hub")->AddComponent<game::UIManager>();
        catchZone = engine.CreateObject("CatchZone", figure);
        catchZone->SetLocalScale(glm::vec3(5.0f));
        auto* zone = catchZone->AddComponent<eng::SphereCollider>();
        zone->isTrigger = true;
    }

    game::PlayerController* MakePlayer(int bonus = 0) {
        player = figure->AddComponent<game::PlayerController>();
        player->BonusCapacity = bonus;
        player->CatchCol = catchZone;
        engine.Step(kFrame);
        return player;
    }

    // Destroys the player and makes it anew, as the next visit of the world does.
    game::PlayerController* Revisit() {
        game::LevelLoad::CallSave(false);
        const int bonus = player->BonusCapacity;
        engine.Destroy(player);
        engine.Step(kFrame);
        return MakePlayer(bonus);
    }

    game::InputManager* input = nullptr;
    game::UIManager* hub = nullptr;
    eng::GameObject* catchZone = nullptr;
    game::PlayerController* player = nullptr;
};

} // namespace test
