// A live fish: swims inside its area (a sea area, a tank, a bin), turns away from carriers that
// come near, jumps now and then, follows the surface over uneven ground, and can be hooked, worn
// down and caught. It is an item, so it flies into a carrier's pack and on into tanks.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "game/core/AssetRef.h"
#include "game/fishing/Steering.h"
#include "game/items/IHookable.h"
#include "game/items/Item.h"

namespace eng {
class Animator;
class Outline;
class TextLabel3D;
} // namespace eng

namespace game {

class AnimationPlayer;
class HPBar;
class HyperAudioEvent;
class TankCalculator;

class Fish : public Item, public IHookable {
public:
    static constexpr float FleeSpeedRamp = 1.5f;
    // Fish live on their own layer, which ignores itself: fish never report each other.
    static constexpr int kLayer = 8;

    float MaxHealth = 10.0f;
    int32_t FishLevel = 1;
    eng::Ref<HPBar> bar;
    float WaterSplashSize = 1.0f;
    float CurrentHealth = 0.0f;
    AssetRef<HyperAudioEvent> Catch_sfx, WaterHit_sfx;
    glm::vec2 RandomSizeRange{1.0f, 1.0f};
    float MoveSpeed = 2.0f;
    float FleeSpeedMultiplier = 2.0f;
    glm::vec2 RotateSpeedRange{1.0f, 2.0f};
    glm::vec2 RandomiseDelayRange{2.0f, 4.0f};
    float XMaxAngle = 90.0f;
    eng::Ref<AnimationPlayer> Lock;
    eng::Ref<eng::TextLabel3D> Level_txt;
    eng::Ref<eng::Outline> FishOutline;
    bool DropOutline = false;
    bool _CanJump = false;
    float Range = 2.0f;
    float Duration = 1.0f;
    float JumpSpeedMultiplier = 1.5f;
    glm::vec2 CoolDownRange{5.0f, 10.0f};
    float JumpTime = 0.0f;
    eng::RoutineHandle CurrentJump = 0;
    float _SpeedMultiplier = 1.0f;
    float PreFleeTime = -1000.0f;
    bool CanJump = false;
    eng::Ref<TankCalculator> Tank;
    std::string CatchPs; // splash particle template
    eng::Ref<eng::Animator> Anim;
    float RotateSpeed = 1.0f;
    float RotateSpeedMultiplier = 1.0f;
    glm::vec3 MoveDirection{0.0f, 0.0f, 1.0f};
    glm::vec3 TargetMoveDirection{0.0f, 0.0f, 1.0f};
    bool IsInTank = true;
    bool CanMove = false;
    bool IsHooked = false;
    eng::Ref<Carrier> FearShip;
    int32_t CarrierCount = 0;

    // Item overrides.
    void ObjectInitiated() override;
    void OnDisable() override;
    void OnSpawn() override;
    void Deactive() override;
    void Picked() override;
    void OnReach() override;
    void HitWaterSurface(float y) override;
    void MakeInert() override { Neutralise(); }

    // IHookable.
    eng::GameObject& GetTransform() override { return Object(); }
    int32_t Level() const override { return FishLevel; }
    ItemType itemType() const override { return Type; }
    void TakeDamage(Carrier& dealer, float Damage) override;
    void GotInRadious(Carrier& ship) override;
    void OutofRadious(Carrier& ship) override;
    bool Hook(Carrier& ship) override;
    void UnHook() override;
    eng::Component& HookableComponent() override { return *this; }

    void SetTank(TankCalculator* tank);
    void ResetJumpTimer();
    void SetCanMove(bool canMove) { CanMove = canMove; }
    void SetToIdle();
    void SetForceJump() { CanJump = true; }
    void Neutralise();
    void OverrideVars(float MaxAngle, float speed);
    void ResetVars(const Fish& source);
    void ForceTranslation(const glm::vec3& pos, const glm::vec3& Direction);
    void Jump(bool Force);
    void RandomiseDirection();
    void ForceRandomise();
    void CalmDown();
    void ResetRotationSpeed();
    void DeactiveOutline();
    bool IsJumping() const { return CurrentJump != 0; }
    bool IsAfraid() const { return CarrierCount > 0; }
    // lerp(1, _SpeedMultiplier, ramp since the last calm-down).
    float SpeedFactor() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

protected:
    // Whether the dealer took the fish; only then does it play its caught effects.
    bool Catch(Carrier& dealer);

private:
    // The parent's frame, cached: areas do not move, so a swimming fish reads and writes its own
    // local values only. Taken again whenever the fish changes parent.
    struct Frame {
        const eng::GameObject* parent = nullptr;
        bool valid = false;
        glm::mat4 parentToWorld{1.0f};
        glm::mat3 moveBasis{1.0f};         // own-axis motion -> parent-local motion
        glm::quat invWorldRot{1, 0, 0, 0}; // world -> the fish's own axes, for the graphics
    };
    const Frame& CurrentFrame();
    glm::vec3 SwimPosition();
    void FaceMoveDirection(const Frame& frame);
    Frame frame_;
    uint32_t frameVersion_ = 0; // counts the times frame_ was taken
    DirectionSteer steer_;
    // What the graphics were last turned to, so a fish that keeps its heading is not turned again.
    struct Facing {
        bool valid = false;
        uint32_t frameVersion = 0;
        glm::vec3 direction{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    } facing_;
    eng::Routine JumpRoutine();
    float Now() const;
    void ShowLock(bool show);
    void SetFeared(bool feared);
    void SetOutline(bool on);
    void Splash(const glm::vec3& at);
};

} // namespace game
