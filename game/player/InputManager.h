// Touch to steering: a touch anywhere on the play area places the floating joystick under the
// finger; once the finger has travelled past a small threshold, every frame raises `Drag` with a
// ground-plane direction (screen x -> world x, screen y -> world z) and a strength. A quick flick
// released before steering starts gives one `Drag` of strength 1.5. Touch start and end come from
// a full-screen touch area wired to TouchDown() and TouchUp().
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class JoyPad;

class InputManager : public eng::Component {
public:
    static constexpr float FlickStrength = 1.5f;
    static constexpr float FlickFraction = 0.3f;

    float DragMinDelta = 1.0f; // on the squared travel, in shorter-screen-side units
    bool DistanceSensitive = false;

    eng::Event<bool> OnDrag;           // touching
    eng::Event<glm::vec3, float> Drag; // direction, strength
    eng::Ref<JoyPad> Pad;
    bool Touched = false;
    bool StartDrag = false;
    glm::vec2 DragStartPosition{0.0f};
    float ScreenMultiplier = 1.0f;
    float HandleRange = 1.0f;
    bool ForceTouch = false;

    // The live instance of this engine (the last one created), or nullptr.
    static InputManager* Instance(eng::Engine& engine);

    void TouchDown();
    void TouchUp();
    void ForceTouchDown();
    void ResetInput();
    bool IsConnected() const { return !Drag.Empty(); }

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    // A touch whose release is lost at focus loss or pause would keep the figure walking.
    void OnAppFocus(bool focused) override;
    void OnAppPause(bool paused) override;

private:
    glm::vec2 Pointer() const;
};

} // namespace game
