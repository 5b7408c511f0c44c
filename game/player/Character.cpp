/*
 * Turns steering into movement of the root object and decides from a downward ray what the figure
 * stands on. Move and ForceMove only store Speed and MoveDirection; OnPhysicsStep applies them,
 * turns the model and ends with FootingCheck, which sets off sounds, tint, particles and dives
 * when the footing changes. CanMove gates the physics step and CanGetInput the joystick calls. A
 * dive switches input off, and DiveEnd or EndDiveOnGround switches it on again.
 */
#include "game/player/Character.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/ParticlePool.h"
#include "game/ui/Setting.h"

namespace game {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec4 kBackPackDry = *eng::ColorFromHex("#F9AC02");
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Height is dropped before normalising, so a camera looking down does not shorten the heading.
// Callers compare the result with zero to detect a direction that has no level part.
glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return eng::SafeNormalize(v);
}

void Play(eng::Engine& engine, const AssetRef<HyperAudioEvent>& sound) {
    if (HyperAudioEvent* e = sound.Get()) e->PlayClip(engine);
}
} // namespace

void Character::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Graphics", Graphics);
    v.Value("MoveSpeed", MoveSpeed);
    v.Value("RotationSpeed", RotationSpeed);
    v.Value("GroundMask", GroundMask);
    FieldAsset(v, "WaterEnter_sfx", WaterEnter_sfx, "HyperAudioEvent");
    FieldAsset(v, "WaterExit_sfx", WaterExit_sfx, "HyperAudioEvent");
    FieldAsset(v, "DiveEnd_sfx", DiveEnd_sfx, "HyperAudioEvent");
    eng::FieldRef(v, "SwimPs", SwimPs);
    eng::FieldRef(v, "WetPs", WetPs);
    eng::FieldRef(v, "SwimTrail", SwimTrail);
    v.Value("DivePs", DivePs);
    v.Value("DivePsSize", DivePsSize);
    eng::FieldRef(v, "PlayerObject", PlayerObject);
    eng::FieldRef(v, "BackPack_render", BackPack_render);
}

void Character::OnCreate() {
    body_ = Object().GetComponent<eng::Rigidbody>();
    animator_ = Object().GetComponentInChildren<eng::Animator>(true);
}

eng::Animator* Character::Anim() const {
    return animator_.Get();
}

eng::Rigidbody* Character::Body() const {
    return body_.Get();
}

void Character::OnEnable() {
    SwimSpeedMult = 1.0f;
    WalkSpeedMult = 1.0f;
    camera_ = eng::Camera::Main(GetEngine());
    // FootingCheck writes this flag only when the footing changes, so it is set here from a fresh
    // probe.
    if (eng::Animator* a = Anim())
        a->SetBool("OnGround", GroundProbe(ProbeDepth, 0.0f).state == FootingState::Ground);
}

void Character::OnStart() {
    CanDive = true;
    CanMove = true;
    // Replaces the whole list, so styles added before OnStart are lost; AddDiveStyle has to come
    // later.
    DiveTypes = {0};
    ForceDiveType = -1;
    BackPackWetColor = *eng::ColorFromHex("#AE7D12");
    CharWetColor = glm::vec4(1.0f) * 0.1f;
}

// Anything but ground, air included, uses the swim factors. With a MoveSpeed of 5 that is 5 on
// land, 7.5 on the bike, 2.5 in water and 3.25 in a frenzy.
float Character::StateSpeed() const {
    if (CurrentState == FootingState::Ground) return MoveSpeed * WalkSpeedMult;
    return MoveSpeed * SwimSpeedMultiplier * SwimSpeedMult;
}

glm::vec3 Character::CameraRelative(glm::vec3 direction) const {
    eng::Camera* cam = camera_.Get();
    if (!cam) cam = eng::Camera::Main(GetEngine());
    return Flat(cam ? cam->Object().Rotation() * direction : direction);
}

void Character::Move(glm::vec3 direction, float speedMultiplier) {
    if (!CanGetInput) return;
    // Stored without the camera rotation, unlike MoveDirection.
    RawMovementDir = direction * speedMultiplier;
    ForceMove(direction, speedMultiplier);
}

void Character::ForceMove(glm::vec3 direction, float multiplier) {
    TargetAnimSpeed = multiplier;
    const glm::vec3 heading = CameraRelative(direction);
    // A steering direction of zero (the finger exactly on the base) stands still on the old heading.
    if (heading == glm::vec3(0.0f)) {
        Speed = 0.0f;
        return;
    }
    // Computed from the footing at the time of the call; a later change of footing affects Speed
    // only when steering is applied again.
    Speed = StateSpeed() * multiplier;
    MoveDirection = heading;
}

// The argument is ignored, so both values stop the figure. MoveDirection stays, which keeps the
// model on its heading.
void Character::SetMove(bool) {
    if (!CanGetInput) return;
    Speed = 0.0f;
    TargetAnimSpeed = 0.0f;
    RawMovementDir = glm::vec3(0.0f);
}

// Speed is left as it was: a figure frozen at 5 moves on at 5 once CanMove returns, unless SetMove
// or new steering changes it.
void Character::SetCanMove(bool canMove, bool canGetInput) {
    CanMove = canMove;
    CanGetInput = canGetInput;
}

void Character::SetFacing(glm::vec3 forward) {
    if (eng::GameObject* model = Graphics.Get()) model->SetRotation(eng::LookRotation(forward));
}

void Character::SetFaceDirection(glm::vec3 direction) {
    const glm::vec3 heading = Flat(direction);
    if (heading == glm::vec3(0.0f)) return;
    // Set together with the model's rotation, because OnPhysicsStep would otherwise turn the model
    // back to the old heading.
    MoveDirection = heading;
    SetFacing(heading);
}

void Character::AddDiveStyle(int32_t index) {
    // Re-applying upgrades calls this again for styles already learned; those change nothing.
    if (std::find(DiveTypes.begin(), DiveTypes.end(), index) != DiveTypes.end()) return;
    DiveTypes.push_back(index);
    // A newly learned style is used for the very next dive, whatever the random draw would give.
    ForceDiveType = index;
}

// Not a plain getter: each call uses up the forced style. AppliedDiveIndex reads the last style
// written to the animator without that effect.
int32_t Character::DiveIndex() {
    int32_t style = 0;
    if (ForceDiveType != -1)
        style = ForceDiveType;
    else if (!DiveTypes.empty())
        style = DiveTypes[static_cast<size_t>(
            GetEngine().GetRandom().Range(0, static_cast<int>(DiveTypes.size())))];
    ForceDiveType = -1;
    return style;
}

int32_t Character::AppliedDiveIndex() const {
    eng::Animator* a = Anim();
    return a ? a->GetInt("DiveStyle") : 0;
}

void Character::TakeNap() {
    CanMove = false;
    CanGetInput = false;
    // Zeroed along with the target, since OnUpdate would otherwise ease the walk out over time.
    // SetNapAnim(false) ends only the animation; movement and input come back through SetCanMove.
    CurrentAnimSpeed = 0.0f;
    TargetAnimSpeed = 0.0f;
    if (eng::Animator* a = Anim()) {
        a->SetFloat("Speed", 0.0f);
        a->SetBool("Nap", true);
    }
}

void Character::SetNapAnim(bool active) {
    if (eng::Animator* a = Anim()) a->SetBool("Nap", active);
}

void Character::Frenzy(bool active) {
    if (eng::Animator* a = Anim()) a->SetBool("Jetski", active);
    SwimSpeedMult = active ? 1.3f : 1.0f;
}

void Character::Bike(bool activate) {
    if (eng::Animator* a = Anim()) a->SetBool("Biking", activate);
    WalkSpeedMult = activate ? 1.5f : 1.0f;
}

void Character::BoardedShip(bool board, eng::GameObject* bike) {
    OnStateChange.Invoke(board ? FootingState::Void : FootingState::Ground);
    if (eng::GameObject* model = Graphics.Get()) model->SetActive(!board);
    if (eng::Rigidbody* b = Body()) b->isKinematic = board;
    // GroundProbe never returns Void, so on leaving the ship the check below always sees a change
    // and refreshes the animator and effects. Listeners then get a second event with the real
    // footing.
    CurrentState = FootingState::Void;
    if (board) return;
    FootingCheck();
    if (bike && bike->ActiveInHierarchy())
        if (eng::Animator* a = Anim()) a->SetBool("Biking", true);
}

void Character::OnUpdate() {
    // At a rate of 2.5 per second, a change from 0 to 1 takes 0.4 s.
    CurrentAnimSpeed =
        eng::MoveTowards(CurrentAnimSpeed, TargetAnimSpeed, AnimSpeedRate * GetEngine().GetTime().delta);
    if (eng::Animator* a = Anim()) a->SetFloat("Speed", CurrentAnimSpeed);
}

void Character::OnPhysicsStep() {
    if (!CanMove) return;
    const float dt = GetEngine().GetTime().delta;
    eng::GameObject& root = Object();
    root.SetPosition(root.Position() + root.Rotation() * (MoveDirection * Speed * dt));

    if (eng::GameObject* model = Graphics.Get()) {
        const glm::vec3 forward = model->Forward();
        // Dividing by the distance between the two directions keeps the turning speed nearly even.
        // With a RotationSpeed of 10 and a step of 0.02 s, a 90 degree gap has k = 1.41 and turns
        // by 0.14 of it, about 13 degrees; a 29 degree gap has k = 0.5 and turns by 0.4, about 12.
        // The 0.01 limit avoids dividing by almost zero.
        const float k = glm::distance(forward, MoveDirection);
        if (k > 0.01f && MoveDirection != glm::vec3(0.0f))
            SetFacing(Flat(eng::SlerpDirection(forward, MoveDirection, RotationSpeed / k * dt)));
    }
    FootingCheck();
}

Character::ProbeResult Character::GroundProbe(float depth, float ahead) const {
    ProbeResult r;
    // The ray starts 1 above the root, so a depth of 1.5 reaches 0.5 below it. The dive probe, 7
    // deep and 9 ahead, looks 6 below the root's height.
    const glm::vec3 origin = Object().Position() + kUp + MoveDirection * ahead;
    const auto hit = GetEngine().State<eng::PhysicsWorld>().Raycast(origin, -kUp, depth,
                                                                    static_cast<uint32_t>(GroundMask));
    if (!hit || !hit->collider) return r;
    const eng::GameObject& o = hit->collider->Object();
    r.normal = hit->normal;
    r.diveable = o.CompareTag("Diveable");
    // No hit leaves the default, Air. A collider in GroundMask with neither tag counts as water,
    // so new walkable objects need one of the two tags.
    r.state = r.diveable || o.CompareTag("Ground") ? FootingState::Ground : FootingState::Water;
    return r;
}

void Character::FootingCheck() {
    const ProbeResult r = GroundProbe(ProbeDepth, 0.0f);
    GroundNormal = r.normal;
    if (r.state != CurrentState) {
        const FootingState previous = CurrentState;
        // Sent before CurrentState is updated: listeners get the new footing as the argument and
        // still read the old one from the field.
        OnStateChange.Invoke(r.state);
        switch (r.state) {
        case FootingState::Water:
            StartWetChange(true);
            if (Diving) {
                // Cleared before DiveEnd, so listeners of OnDiveEnd already see IsDiving() return
                // false.
                Diving = false;
                DiveEnd();
            } else {
                Play(GetEngine(), WaterEnter_sfx);
            }
            SwimEffects(true);
            break;
        case FootingState::Air:
            // IsDiveable still describes the surface of the previous check, the edge just left,
            // because it is updated after the switch. Moving that update up would prevent every
            // dive, as a probe that finds air is never dive-able.
            if (CanDive && IsDiveable &&
                GroundProbe(DiveProbeDepth, DiveProbeAhead).state == FootingState::Water)
                Dive();
            break;
        case FootingState::Ground:
            if (previous == FootingState::Water) {
                Play(GetEngine(), WaterExit_sfx);
                StartWetChange(false);
            }
            SwimEffects(false);
            if (Diving) EndDiveOnGround();
            break;
        case FootingState::Void:
            break;
        }
        CurrentState = r.state;
        if (eng::Animator* a = Anim()) {
            a->SetBool("OnGround", r.state == FootingState::Ground);
            a->SetBool("OnAir", r.state == FootingState::Air);
        }
    }
    IsDiveable = r.diveable;

    eng::GameObject& root = Object();
    const glm::vec3 p = root.Position();
    // Runs on every check, not just on a change of footing. A figure below -20 is put back at
    // height 8 over the same x and z, with its velocity cleared so the fall does not carry on.
    if (p.y < FallLimit) {
        eng::Rigidbody* b = Body();
        if (b) {
            b->velocity = glm::vec3(0.0f);
            b->Teleport({p.x, RespawnHeight, p.z});
        } else {
            root.SetPosition({p.x, RespawnHeight, p.z});
        }
    }
}

void Character::Dive() {
    const int32_t style = DiveIndex();
    if (eng::Animator* a = Anim()) {
        a->SetInt("DiveStyle", style);
        a->SetTrigger("Dive");
    }
    if (eng::Rigidbody* b = Body()) b->AddVelocityChange(kUp * DiveImpulse);
    // Keeps OnPhysicsStep running, which both carries the figure forward and detects the landing.
    // With input off, Speed and MoveDirection stay fixed unless code steers the figure.
    CanMove = true;
    CanGetInput = false;
    Speed = MoveSpeed;
    DiveStartpos = Object().Position();
    Diving = true;
    OnDive.Invoke();
}

void Character::DiveEnd() {
    Play(GetEngine(), DiveEnd_sfx);
    Setting::Vibrate(GetEngine(), DiveEndPulse);
    Speed = 0.0f;
    CanMove = true;
    CanGetInput = true;
    if (!DivePs.empty()) {
        const glm::vec3 p = Object().Position();
        // The splash appears at a fixed world height, whatever the depth of the figure.
        ParticlePool::Play(DivePs, {p.x, SplashHeight, p.z}, DivePsSize, true);
    }
    SwimEffects(true);
    OnDiveEnd.Invoke();
}

// A dive whose arc lands on ground (a rock, a pier) gives the controls back there instead of
// running on without input until water is reached.
void Character::EndDiveOnGround() {
    Diving = false;
    CanMove = true;
    CanGetInput = true;
    Speed = 0.0f;
    OnDiveEnd.Invoke();
}

void Character::SwimEffects(bool on) {
    if (eng::ParticleEffect* ps = SwimPs.Get()) {
        if (on)
            ps->Play();
        else
            ps->Stop();
    }
    if (eng::TrailRenderer* trail = SwimTrail.Get()) trail->emitting = on;
}

void Character::StartWetChange(bool gettingWet) {
    // Two routines at once would write opposing tints to the same materials, so the old one goes
    // first.
    if (wetRoutine_) StopRoutine(wetRoutine_);
    wetRoutine_ = 0;
    if (!gettingWet)
        if (eng::ParticleEffect* drips = WetPs.Get()) drips->Play();
    if (!Object().ActiveInHierarchy()) return;
    wetRoutine_ = StartRoutine(WetChange(gettingWet));
}

eng::Routine Character::WetChange(bool gettingWet) {
    const float duration = gettingWet ? WetDuration : DryDuration;
    float t = 0.0f;
    while (true) {
        // The factor is 1 for dry and 0 for wet. Wetting runs from 1 to 0 in 0.5 s and drying from
        // 0 to 1 in 3 s, so 1.5 s into drying it is 0.5. Each change starts at its own end of the
        // range, not at the tint on show.
        ApplyTint(gettingWet ? 1.0f - t : t);
        if (t >= 1.0f) break;
        co_await eng::NextFrame{};
        t = std::min(1.0f, t + GetEngine().GetTime().delta / duration);
    }
    wetRoutine_ = 0;
}

void Character::ApplyTint(float a) {
    eng::MeshRenderer* body = PlayerObject.Get();
    eng::MeshRenderer* pack = BackPack_render.Get();
    // Both renderers are needed; with one missing, neither is tinted.
    if (!body || !pack) return;
    body->SetColor("_SpecColor", glm::mix(CharWetColor, kBlack, a));
    pack->SetColor("_Color", glm::mix(BackPackWetColor, kBackPackDry, a));
}

} // namespace game
