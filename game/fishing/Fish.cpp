/*
 * Moves a fish by two linked steps: RandomiseDirection picks a target heading on a timer that
 * re-arms itself, and OnPhysicsStep turns toward it and advances. OnUpdate follows the water
 * height, notices when the fish leaves its area and tries a jump. Carriers act on it through
 * GotInRadious, Hook, TakeDamage and OutofRadious, while CarrierCount and FearShip hold the fear
 * that steering reads. OnSpawn restores the starting state of a reused fish; after it, SetTank
 * must supply the area and CanMove be raised before the fish swims there.
 */
#include "game/fishing/Fish.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Outline.h"
#include "engine/render/TextLabel3D.h"
#include "game/aquarium/TankCalculator.h"
#include "game/audio/HyperAudioEvent.h"
#include "game/core/ParticlePool.h"
#include "game/fishing/HPBar.h"
#include "game/items/Carrier.h"
#include "game/ui/AnimationPlayer.h"
#include "game/ui/Setting.h"
#include <glm/gtc/matrix_transform.hpp>

namespace game {

namespace {
constexpr const char* kRandomise = "RandomiseDirection";
constexpr const char* kCalmDown = "CalmDown";
constexpr const char* kResetRotation = "ResetRotationSpeed";
constexpr const char* kOutlineOff = "DeactiveOutline";

// Sorts the two ends, so a range authored as (4, 2) works like (2, 4).
float RangeOf(eng::Random& r, const glm::vec2& range) {
    return r.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

glm::vec3 Horizontal(const glm::vec3& v) {
    return glm::vec3(v.x, 0.0f, v.z);
}

// Normalises, or gives `fallback` for a vector too short to have a direction.
glm::vec3 NormalisedOr(const glm::vec3& v, const glm::vec3& fallback) {
    // Compares the squared length, so the limit is a length of one millionth; below it the
    // division would give a huge or undefined direction.
    const float len2 = glm::dot(v, v);
    return len2 > 1e-12f ? v / std::sqrt(len2) : fallback;
}
} // namespace

void Fish::Fields(eng::FieldVisitor& v) {
    Item::Fields(v);
    v.Value("MaxHealth", MaxHealth);
    v.Value("FishLevel", FishLevel);
    eng::FieldRef(v, "bar", bar);
    v.Value("WaterSplashSize", WaterSplashSize);
    FieldAsset(v, "Catch_sfx", Catch_sfx, "HyperAudioEvent");
    FieldAsset(v, "WaterHit_sfx", WaterHit_sfx, "HyperAudioEvent");
    v.Value("RandomSizeRange", RandomSizeRange);
    v.Value("MoveSpeed", MoveSpeed);
    v.Value("FleeSpeedMultiplier", FleeSpeedMultiplier);
    v.Value("RotateSpeedRange", RotateSpeedRange);
    v.Value("RandomiseDelayRange", RandomiseDelayRange);
    v.Value("XMaxAngle", XMaxAngle);
    eng::FieldRef(v, "Lock", Lock);
    eng::FieldRef(v, "Level_txt", Level_txt);
    eng::FieldRef(v, "FishOutline", FishOutline);
    v.Value("DropOutline", DropOutline);
    v.Value("_CanJump", _CanJump);
    v.Value("Range", Range);
    v.Value("Duration", Duration);
    v.Value("JumpSpeedMultiplier", JumpSpeedMultiplier);
    v.Value("CoolDownRange", CoolDownRange);
    v.Value("CatchPs", CatchPs);
}

float Fish::Now() const {
    return static_cast<float>(GetEngine().GetTime().time);
}

void Fish::OnCreate() {
    Item::OnCreate();
    Object().SetLayer(kLayer);
    GetEngine().State<eng::PhysicsWorld>().IgnoreLayerCollision(kLayer, kLayer);
    if (!Anim) ObjectInitiated();
}

// Searches below the graphics object when one is set, otherwise below the fish itself.
void Fish::ObjectInitiated() {
    eng::GameObject* g = Graphics.Get();
    Anim = g ? g->GetComponentInChildren<eng::Animator>(true)
             : Object().GetComponentInChildren<eng::Animator>(true);
}

void Fish::OnStart() {
    if (eng::TextLabel3D* label = Level_txt.Get()) label->text = std::to_string(FishLevel);
}

void Fish::OnSpawn() {
    // The cached frame includes the fish's own rotation, which may differ at the new spawn place
    // even under the same parent.
    frame_.valid = false;
    eng::Random& random = GetEngine().GetRandom();
    if (eng::GameObject* g = Graphics.Get()) g->SetLocalScale(glm::vec3(RangeOf(random, RandomSizeRange)));
    RotateSpeedMultiplier = 1.0f;
    MoveDirection = NormalisedOr(Object().Forward(), glm::vec3(0.0f, 0.0f, 1.0f));
    TargetMoveDirection = MoveDirection;
    _SpeedMultiplier = 1.0f;
    CarrierCount = 0;
    FearShip.Reset();
    IsHooked = false;
    IsInTank = true;
    if (HPBar* b = bar.Get()) b->Activate(false);
    if (eng::Animator* a = Anim.Get()) {
        a->Play("Swim", -1, 0.0f);
        a->SetBool("Feared", false);
    }
}

// Cancels all timers, not just the steering one, then starts a new steering chain. With a null
// area no chain starts and CanJump becomes false; a jump needs both the fish and the area to
// permit it.
void Fish::SetTank(TankCalculator* tank) {
    frame_.valid = false;
    CanJump = _CanJump && tank && tank->IsJumpAllowed;
    Tank = tank;
    CancelInvoke();
    if (tank) RandomiseDirection();
}

void Fish::ResetJumpTimer() {
    JumpTime = Now() + RangeOf(GetEngine().GetRandom(), CoolDownRange);
}

void Fish::SetToIdle() {
    if (eng::Animator* a = Anim.Get()) a->Play("Idle", -1, 0.0f);
}

// Stops the fish and clears hook, fear and timers, but leaves Tank set. Steering stays off until
// SetTank or ForceRandomise starts it again.
void Fish::Neutralise() {
    SetOutline(false);
    IsHooked = false;
    _SpeedMultiplier = 1.0f;
    ShowLock(false);
    SetFeared(false);
    CarrierCount = 0;
    CanMove = false;
    FearShip.Reset();
    if (HPBar* b = bar.Get()) b->Activate(false);
    CancelInvoke();
}

void Fish::OverrideVars(float MaxAngle, float speed) {
    XMaxAngle = MaxAngle;
    MoveSpeed = speed;
}

// Counterpart of OverrideVars: takes the same two values back from another fish.
void Fish::ResetVars(const Fish& source) {
    XMaxAngle = source.XMaxAngle;
    MoveSpeed = source.MoveSpeed;
}

void Fish::ForceTranslation(const glm::vec3& pos, const glm::vec3& Direction) {
    const glm::vec3 here = Object().Position();
    Object().SetPosition(glm::vec3(pos.x, here.y, pos.z));
    // Both headings are set together, otherwise the next physics steps would turn the fish back
    // toward its old target.
    MoveDirection = TargetMoveDirection = NormalisedOr(Direction, MoveDirection);
}

// Each run schedules the next, so the chain lasts until the area is gone or the timer is
// cancelled. Outside the area the tank's suggested direction is used even by a frightened fish, so
// fleeing does not carry it further out.
void Fish::RandomiseDirection() {
    TankCalculator* tank = Tank.Get();
    if (!tank) return;
    eng::Random& random = GetEngine().GetRandom();
    const glm::vec3 pos = Object().Position();
    const FishMoveData m = tank->CheckDirection(pos);
    glm::vec3 d = m.Direction;
    float offset = m.AngleOffset;
    Carrier* fear = FearShip.Get();
    if (m.IsInside && IsAfraid() && fear) {
        // Standing right on the fish gives no direction away; keep the area's suggestion then.
        const glm::vec3 away = Horizontal(pos - fear->Object().Position());
        if (glm::dot(away, away) > 1e-12f) {
            d = glm::normalize(away);
            // Narrows the random spread around the escape line. With XMaxAngle 90 the spread is 0
            // and the fish flees straight away; with 180 it is 40 degrees to either side.
            offset = 140.0f;
        }
    }
    const float spread = std::max(XMaxAngle - offset, 0.0f);
    const float yaw = glm::radians(random.Range(-spread, spread));
    const glm::vec3 turned = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * d;
    TargetMoveDirection = NormalisedOr(turned, glm::vec3(0.0f, 0.0f, 1.0f));
    // Outside the area the turn speed is left alone, so the edge value set by OnUpdate stays in
    // force.
    if (m.IsInside) RotateSpeed = RangeOf(random, RotateSpeedRange) * (IsAfraid() ? 2.0f : 1.0f);
    // Outside, new headings come sooner: a range of 2 to 4 seconds shrinks to 0.6 to 1.2.
    const float delay = RangeOf(random, RandomiseDelayRange) * (m.IsInside ? 1.0f : 0.3f);
    Invoke(kRandomise, delay, [this] { RandomiseDirection(); });
}

void Fish::ForceRandomise() {
    // Without this the old timer would live on beside the new one.
    CancelInvoke(kRandomise);
    RandomiseDirection();
}

float Fish::SpeedFactor() const {
    // The ramp's time is always finite, so a calm fish's factor is exactly 1.
    if (_SpeedMultiplier == 1.0f) return 1.0f;
    // The ramp counts from the last CalmDown, not from the scare. With a multiplier of 2, a scare
    // 0.75 s after calming gives t = 0.5 and a factor of 1.5; from 1.5 s on the full 2 applies at
    // once.
    const float t = std::clamp((Now() - PreFleeTime) / FleeSpeedRamp, 0.0f, 1.0f);
    return 1.0f + (_SpeedMultiplier - 1.0f) * t;
}

// Rebuilt only after a spawn, a SetTank or a change of parent. The fish's own rotation is part of
// it, so code that turns the fish object or moves its parent must also clear frame_.valid. Each
// rebuild raises frameVersion_, which makes FaceMoveDirection compute the facing again.
const Fish::Frame& Fish::CurrentFrame() {
    eng::GameObject& self = Object();
    if (frame_.valid && frame_.parent == self.Parent()) return frame_;
    frame_.parent = self.Parent();
    frame_.valid = true;
    ++frameVersion_;
    frame_.parentToWorld = frame_.parent ? frame_.parent->LocalToWorld() : glm::mat4(1.0f);
    glm::vec3 parentScale = frame_.parent ? frame_.parent->LossyScale() : glm::vec3(1.0f);
    // A nearly flat axis counts as scale 1, which keeps the division below finite.
    for (int i = 0; i < 3; ++i)
        if (std::abs(parentScale[i]) < 1e-6f) parentScale[i] = 1.0f;
    // World motion R_parent * R_local * d seen from the parent is S_parent^-1 * R_local * d.
    frame_.moveBasis =
        glm::mat3(glm::scale(glm::mat4(1.0f), 1.0f / parentScale)) * glm::mat3_cast(self.LocalRotation());
    frame_.invWorldRot = glm::inverse(self.Rotation());
    return frame_;
}

glm::vec3 Fish::SwimPosition() {
    return glm::vec3(CurrentFrame().parentToWorld * glm::vec4(Object().LocalPosition(), 1.0f));
}

void Fish::OnPhysicsStep() {
    if (!CanMove) return;
    TankCalculator* tank = Tank.Get();
    const float step = GetEngine().GetTime().delta;
    // The third argument is this step's share of the turn: a RotateSpeed of 1.5 over 0.02 s gives
    // 0.03. It is 0 during a jump, when RotateSpeedMultiplier is 0, and the clamp stops a long
    // step from going past the target.
    MoveDirection = steer_.Turn(MoveDirection, TargetMoveDirection,
                                std::clamp(RotateSpeed * RotateSpeedMultiplier * step, 0.0f, 1.0f));
    // The factors multiply: MoveSpeed 2, an area factor of 1 and a flee factor of 1.5 give 3 units
    // per second.
    const float speed = MoveSpeed * (tank ? tank->TankSpeedMultiplier : 1.0f) * SpeedFactor();
    const Frame& frame = CurrentFrame();
    Object().SetLocalPosition(Object().LocalPosition() + (frame.moveBasis * (MoveDirection * speed * step)));
    FaceMoveDirection(frame);
}

void Fish::FaceMoveDirection(const Frame& frame) {
    eng::GameObject* g = Graphics.Get();
    if (!g) return;
    // The graphics only show the heading; nothing else reads their rotation.
    if (facing_.valid && facing_.frameVersion == frameVersion_ && facing_.direction == MoveDirection &&
        g->LocalRotation() == facing_.rotation)
        return;
    facing_.valid = true;
    facing_.frameVersion = frameVersion_;
    facing_.direction = MoveDirection;
    facing_.rotation = frame.invWorldRot * FacingRotation(MoveDirection);
    g->SetLocalRotation(facing_.rotation);
}

void Fish::OnUpdate() {
    if (!CanMove) return;
    TankCalculator* tank = Tank.Get();
    // A fish that moves without an area has nothing to steer by.
    if (!tank) return;
    eng::GameObject& self = Object();
    glm::vec3 pos = SwimPosition();
    if (tank->DynamicHeight) {
        float height = 0.0f;
        const bool open = tank->IsOnWaterHeight(pos, height);
        if (eng::Animator* a = Anim.Get()) a->SetInt("Locomotion", open ? 0 : 1);
        const float k = std::clamp(GetEngine().GetTime().delta * 10.0f, 0.0f, 1.0f);
        // Closes part of the gap each frame: at 0.016 s that is 16 percent. From 0.1 s up k is 1,
        // and the fish lands on the surface without overshooting.
        pos.y += (height - pos.y) * k;
        self.SetPosition(pos);
    }
    const bool inside = tank->IsInTank(pos);
    // Acts on the crossing alone, so a fish that stays outside does not restart its timers each
    // frame.
    if (inside != IsInTank) {
        IsInTank = inside;
        if (!inside) {
            ForceRandomise();
            // Must follow ForceRandomise, which may pick a random turn speed of its own.
            RotateSpeed = tank->EdgeToughness;
            CancelInvoke(kResetRotation);
            Invoke(kResetRotation, 2.0f, [this] { ResetRotationSpeed(); });
        }
    }
    Jump(false);
}

// While the fish is still outside it checks again each second and keeps the edge turn speed; once
// inside, or without an area, it draws a normal one.
void Fish::ResetRotationSpeed() {
    TankCalculator* tank = Tank.Get();
    if (tank && !tank->IsInTank(Object().Position())) {
        Invoke(kResetRotation, 1.0f, [this] { ResetRotationSpeed(); });
        return;
    }
    RotateSpeed = RangeOf(GetEngine().GetRandom(), RotateSpeedRange);
}

// Force skips the cooldown and nothing else: the jump still needs CanJump, a calm fish, no jump
// under way and a landing point inside the area.
void Fish::Jump(bool Force) {
    if (!CanJump || IsAfraid() || IsJumping()) return;
    if (!(Now() > JumpTime || Force)) return;
    TankCalculator* tank = Tank.Get();
    // Tests the point Range units ahead, so a fish near the edge does not leap out.
    if (!tank || !tank->IsInTank(SwimPosition() + MoveDirection * Range)) return;
    JumpTime = Now() + RangeOf(GetEngine().GetRandom(), CoolDownRange);
    CurrentJump = StartRoutine(JumpRoutine());
}

eng::Routine Fish::JumpRoutine() {
    // Remembered across the wait, so the jump ends at the speed it began with rather than at the
    // boosted one.
    const float speed = MoveSpeed;
    if (eng::Animator* a = Anim.Get()) {
        a->Play("Idle", -1, 0.0f);
        a->SetTrigger("Jump");
        a->SetInt("JumpType", GetEngine().GetRandom().Range(0, 2));
    }
    RotateSpeedMultiplier = 0.0f;
    MoveSpeed = speed * JumpSpeedMultiplier;
    co_await eng::WaitSeconds{Duration};
    RotateSpeedMultiplier = 1.0f;
    CurrentJump = 0;
    MoveSpeed = speed;
}

void Fish::ShowLock(bool show) {
    AnimationPlayer* lock = Lock.Get();
    if (!lock) return;
    if (show)
        lock->Show();
    else if (lock->IsShowing())
        lock->Close();
}

void Fish::SetFeared(bool feared) {
    if (eng::Animator* a = Anim.Get()) a->SetBool("Feared", feared);
}

void Fish::SetOutline(bool on) {
    if (eng::Outline* o = FishOutline.Get()) o->SetEnabled(on);
}

// The first carrier becomes the one to flee from; later ones only raise the count. The lock shows
// when that first carrier's level is too low, for example FishingLevel 2 against FishLevel 3.
void Fish::GotInRadious(Carrier& ship) {
    CarrierCount += 1;
    if (CarrierCount == 1) {
        FearShip = &ship;
        if (ship.FishingLevel < FishLevel) ShowLock(true);
    }
    // Comes after the count and FearShip are set, so the new heading already points away from the
    // carrier.
    ForceRandomise();
    _SpeedMultiplier = FleeSpeedMultiplier;
    // A carrier that returns within the half second must not have its scare ended by the earlier
    // timer.
    CancelInvoke(kCalmDown);
    SetFeared(true);
}

void Fish::OutofRadious(Carrier&) {
    // Deactive and Neutralise zero the count, so a carrier's leave can arrive afterwards; the
    // floor keeps it from going negative.
    CarrierCount = std::max(CarrierCount - 1, 0);
    if (CarrierCount == 0) {
        FearShip.Reset();
        CancelInvoke(kCalmDown);
        Invoke(kCalmDown, 0.5f, [this] { CalmDown(); });
    }
}

void Fish::CalmDown() {
    // At 1 the speed factor drops to normal at once; the time stored next starts the ramp for the
    // next scare.
    _SpeedMultiplier = 1.0f;
    PreFleeTime = Now();
    ShowLock(false);
    SetFeared(false);
}

// Needs a FearShip, so GotInRadious has to come first. Health is refilled on each successful hook,
// which means damage from an earlier one does not carry over.
bool Fish::Hook(Carrier&) {
    if (IsHooked || !FearShip) return false;
    if (HPBar* b = bar.Get()) {
        b->Activate(true);
        b->SetValue(1.0f);
    }
    IsHooked = true;
    CurrentHealth = MaxHealth;
    SetOutline(true);
    return true;
}

void Fish::UnHook() {
    IsHooked = false;
    if (HPBar* b = bar.Get()) b->Activate(false);
    SetOutline(false);
}

// Damage is per second: 5 against a MaxHealth of 10 takes two seconds. If the dealer refuses the
// fish, health stays at or below zero and the next call tries the catch again.
void Fish::TakeDamage(Carrier& dealer, float Damage) {
    CurrentHealth -= GetEngine().GetTime().delta * Damage;
    if (HPBar* b = bar.Get()) b->SetValue(MaxHealth > 0.0f ? CurrentHealth / MaxHealth : 0.0f);
    if (CurrentHealth <= 0.0f) Catch(dealer);
}

bool Fish::Catch(Carrier& dealer) {
    // Asked before anything changes, so a refused fish stays hooked and swimming.
    if (!dealer.CatchFish(*this)) return false;
    if (HyperAudioEvent* sfx = Catch_sfx.Get()) sfx->PlayClip(GetEngine());
    const glm::vec3 pos = Object().Position();
    if (eng::GameObject* g = Graphics.Get()) {
        const glm::vec3 away = Horizontal(pos - dealer.Object().Position());
        // Turns the graphics away from the dealer, unless the two stand on the same spot and there
        // is no direction to use.
        if (glm::dot(away, away) > 1e-12f) g->SetRotation(eng::LookRotation(glm::normalize(away)));
    }
    if (HPBar* b = bar.Get()) b->Activate(false);
    CanMove = false;
    IsHooked = false;
    FearShip.Reset();
    if (eng::Animator* a = Anim.Get()) a->Play("Death", -1, 0.0f);
    Splash(glm::vec3(pos.x, -0.85f, pos.z));
    ActivateCol(false);
    Setting::Vibrate(GetEngine(), 12);
    // Other carriers that listed it hear its collider leave only at the next physics step.
    Carrier::ForgetEverywhere(GetEngine(), *this);
    return true;
}

void Fish::Splash(const glm::vec3& at) {
    if (CatchPs.empty()) return;
    ParticlePool::Play(CatchPs, at, WaterSplashSize, true);
}

void Fish::HitWaterSurface(float y) {
    if (HyperAudioEvent* sfx = WaterHit_sfx.Get()) sfx->PlayClip(GetEngine());
    const glm::vec3 pos = Object().Position();
    Splash(glm::vec3(pos.x, y, pos.z));
    if (DropOutline) {
        SetOutline(true);
        Invoke(kOutlineOff, 3.0f, [this] { DeactiveOutline(); });
    }
}

void Fish::DeactiveOutline() {
    SetOutline(false);
}

void Fish::Picked() {
    Item::Picked();
    // Ends swimming, so the steps above do not move the fish while it is being carried.
    CanMove = false;
}

void Fish::OnReach() {}

// Clears the fish's own state and has the carriers forget it before the base class retires the
// item.
void Fish::Deactive() {
    SetOutline(false);
    CanMove = false;
    IsHooked = false;
    CarrierCount = 0;
    FearShip.Reset();
    if (HPBar* b = bar.Get()) b->Activate(false);
    Carrier::ForgetEverywhere(GetEngine(), *this);
    Item::Deactive();
}

void Fish::OnDisable() {
    // A pooled fish therefore comes back standing still until SetCanMove releases it.
    CanMove = false;
    PooledComponent::OnDisable();
}

} // namespace game
