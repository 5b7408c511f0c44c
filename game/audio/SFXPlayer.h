// Plays its sound once, the first frame the player stands inside a box around it (strictly within
// SFArea.x along x and SFArea.y along z), then switches itself off. Where the player stands comes
// from the locator the player module installs; without one nothing plays.
#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/audio/HyperAudioEvent.h"

namespace eng {
class GameObject;
}

namespace game {

class SFXPlayer : public eng::Component {
public:
    using PlayerLocator = std::function<const eng::GameObject*()>;

    AssetRef<HyperAudioEvent> Audio;
    glm::vec2 SFArea{20.0f, 40.0f}; // half-extents along x and z

    // Class-wide: finds the player's object, or nullptr while there is none.
    static void SetPlayerLocator(eng::Engine& engine, PlayerLocator locator);

    void Fields(eng::FieldVisitor& v) override;
    void OnUpdate() override;
};

} // namespace game
