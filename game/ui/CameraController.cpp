/*
 * Moves the camera rig after a target on each physics step. SetTarget chooses what to follow and
 * may record the current distance as StartOffset; DesiredPosition adds the offsets, zoom and
 * look-ahead, and OnPhysicsStep eases towards the result. Velocity carries the motion from step to
 * step. Other code registers the main carrier first, so that BackToMain and PlugMain have
 * something to act on.
 */
#include "game/ui/CameraController.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "game/core/ClassInstance.h"

namespace game {

namespace {
constexpr float kLookAhead = 5.0f;
} // namespace

CameraController* CameraController::Instance(eng::Engine& engine) {
    return ClassInstance<CameraController>::Get(engine);
}

void CameraController::Fields(eng::FieldVisitor& v) {
    v.Value("FollowSpeed", FollowSpeed);
    eng::FieldRef(v, "Target", DefaultTarget);
}

void CameraController::OnCreate() {
    ClassInstance<CameraController>::Set(*this);
    const auto& children = Object().Children();
    // Points from the first child towards the rig's origin, at the child's full distance, which is
    // what scales the zoom.
    CamFaceDirection = children.empty() ? glm::vec3(0.0f) : -children.front()->LocalPosition();
}

void CameraController::OnStart() {
    // A target that was set before the start wins over the one from content.
    if (DefaultTarget && !Target) SetTarget(DefaultTarget, true, nullptr);
}

void CameraController::OnDestroy() {
    ClassInstance<CameraController>::Clear(*this);
}

void CameraController::SetTarget(eng::Ref<eng::GameObject> target, bool CalculateOffset, MoveDir ForwardV) {
    Target = target;
    TargetMoveDir = std::move(ForwardV);
    // The offset is taken from where the rig stands now, so ask for it only while the rig is
    // placed correctly relative to the target.
    if (CalculateOffset)
        if (eng::GameObject* t = Target.Get()) StartOffset = Object().Position() - t->Position();
}

void CameraController::SetZoomAmount(float Amount) {
    ZoomAmount = Amount;
}

void CameraController::SetZoomAmount(float Amount, float Duration) {
    ZoomAmount = Amount;
    // Drops the timer of an earlier timed zoom, which would otherwise end this one too soon.
    CancelInvoke("ResetZoom");
    Invoke("ResetZoom", Duration, [this] { ResetZoom(); });
}

void CameraController::ResetZoom() {
    ZoomAmount = 1.0f;
}

void CameraController::SetMainController(eng::Ref<eng::GameObject> target, MoveDir moveDir, Plug plug) {
    MainController = {target, std::move(moveDir), std::move(plug)};
}

void CameraController::BackToMain() {
    // The offset is not recalculated: the rig is still away at another target, and its distance
    // from there would become the new framing.
    if (MainController.target) SetTarget(MainController.target, false, MainController.moveDir);
}

void CameraController::PlugMain(bool Plug) {
    if (MainController.plug) MainController.plug(Plug);
}

glm::vec3 CameraController::DesiredPosition() const {
    const eng::GameObject* t = Target.Get();
    if (!t) return Object().Position();
    // With a child at (0, 10, -10) and a zoom of 0.5 the rig shifts by (0, -5, 5), half the way
    // in; 1 adds nothing, and more than 1 backs away.
    glm::vec3 desired = t->Position() + StartOffset + CustomeOffset + CamFaceDirection * (1.0f - ZoomAmount);
    if (TargetMoveDir) desired += kLookAhead * TargetMoveDir();
    return desired;
}

void CameraController::OnPhysicsStep() {
    if (!Target) return;
    const glm::vec3 next = eng::SmoothDamp(Object().Position(), DesiredPosition(), Velocity, FollowSpeed,
                                           GetEngine().GetTime().fixedStep);
    Object().SetPosition(next);
}

void CameraController::Snap() {
    const eng::GameObject* t = Target.Get();
    if (!t) return;
    glm::vec3 p = t->Position() + StartOffset;
    if (TargetMoveDir) p += kLookAhead * TargetMoveDir();
    Object().SetPosition(p);
    // Without this the next step would carry on with the speed from before the jump.
    Velocity = glm::vec3(0.0f);
}

} // namespace game
