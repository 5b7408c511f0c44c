// A walking, swimming and diving figure (the player and the workers): camera-relative steering,
// movement of the root each physics step, a model that turns smoothly toward the heading, ground
// probes that tell ground, air and water apart, dives off dive-able edges toward deep water, a
// wet/dry tint, mode speed factors and a reset for a figure that fell through the world.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/audio/HyperAudioEvent.h"
#include "game/core/AssetRef.h"

namespace eng {
class Animator;
class Camera;
class MeshRenderer;
class ParticleEffect;
class Rigidbody;
class TrailRenderer;
} // namespace eng

namespace game {

enum class FootingState : int32_t { Ground = 0, Air = 1, Water = 2, Void = 3 };

class Character : public eng::Component {
public:
    static constexpr float ProbeDepth = 1.5f;
    static constexpr float DiveProbeDepth = 7.0f;
    static constexpr float DiveProbeAhead = 9.0f;
    static constexpr float DiveImpulse = 5.0f;
    static constexpr float FallLimit = -20.0f;
    static constexpr float RespawnHeight = 8.0f;
    static constexpr float WetDuration = 0.5f;
    static constexpr float DryDuration = 3.0f;
    static constexpr float AnimSpeedRate = 2.5f;
    static constexpr float SplashHeight = -0.9f;
    static constexpr int DiveEndPulse = 30;

    struct ProbeResult {
        FootingState state = FootingState::Air;
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
        bool diveable = false;
    };

    // Settings.
    eng::Ref<eng::GameObject> Graphics;
    float MoveSpeed = 5.0f; // base walking speed
    float RotationSpeed = 10.0f;
    int32_t GroundMask = -1;
    AssetRef<HyperAudioEvent> WaterEnter_sfx, WaterExit_sfx, DiveEnd_sfx;
    eng::Ref<eng::ParticleEffect> SwimPs, WetPs;
    eng::Ref<eng::TrailRenderer> SwimTrail;
    std::string DivePs; // pooled splash template
    float DivePsSize = 1.0f;
    eng::Ref<eng::MeshRenderer> PlayerObject, BackPack_render;

    // State.
    float SwimSpeedMultiplier = 0.5f;
    float SwimSpeedMult = 1.0f;
    float WalkSpeedMult = 1.0f;
    bool CanMove = true;
    bool CanGetInput = true;
    glm::vec3 MoveDirection{0.0f, 0.0f, 1.0f};
    float Speed = 0.0f;
    glm::vec3 RawMovementDir{0.0f};
    FootingState CurrentState = FootingState::Air;
    glm::vec3 GroundNormal{0.0f, 1.0f, 0.0f};
    bool IsDiveable = false;
    bool CanDive = true;
    bool Diving = false;
    std::vector<int32_t> DiveTypes{0};
    int32_t ForceDiveType = -1;
    glm::vec3 DiveStartpos{0.0f};
    float TargetAnimSpeed = 0.0f;
    float CurrentAnimSpeed = 0.0f;
    glm::vec4 BackPackWetColor{0.0f};
    glm::vec4 CharWetColor{0.0f};

    eng::Event<FootingState> OnStateChange;
    eng::Event<> OnDive;
    eng::Event<> OnDiveEnd;

    // Steering from the joystick; ignored while input is not accepted.
    void Move(glm::vec3 direction, float speedMultiplier);
    // Steering by code (navigation): no input check, no record for the camera.
    void ForceMove(glm::vec3 direction, float multiplier);
    // Touch start and end: stops the figure while input is accepted.
    void SetMove(bool move);
    void SetCanMove(bool canMove, bool canGetInput);
    void SetFaceDirection(glm::vec3 direction);
    // The speed of the current footing, with the mode factors.
    float StateSpeed() const;
    void AddDiveStyle(int32_t index);
    void SetForceDiveType(int32_t index) { ForceDiveType = index; }
    bool IsDiving() const { return Diving; }
    // Draws the style of the next dive (the forced one once, else a random learned one).
    int32_t DiveIndex();
    int32_t AppliedDiveIndex() const;
    void TakeNap();
    void SetNapAnim(bool active);
    void BoardedShip(bool board, eng::GameObject* bike);
    void Frenzy(bool active);
    void Bike(bool activate);
    void DiveEnd();

    // One footing check, as each physics step runs it.
    void FootingCheck();
    ProbeResult GroundProbe(float depth, float ahead) const;

    eng::Animator* Anim() const;
    eng::Rigidbody* Body() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    void Dive();
    void StartWetChange(bool gettingWet);
    eng::Routine WetChange(bool gettingWet);
    void ApplyTint(float a);
    void SwimEffects(bool on);
    void SetFacing(glm::vec3 forward);
    glm::vec3 CameraRelative(glm::vec3 direction) const;
    void EndDiveOnGround();

    eng::Ref<eng::Camera> camera_;
    eng::Ref<eng::Animator> animator_;
    eng::Ref<eng::Rigidbody> body_;
    eng::RoutineHandle wetRoutine_{};
};

} // namespace game
