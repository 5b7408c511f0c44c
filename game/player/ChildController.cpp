/*
 * Holds the child objects in a start pose until the first touch, then eases them once to the base
 * pose. OnStart sets the pose and listens to the input manager's OnDrag; the first event that
 * reports a touch removes the listener and starts Blend. A locked controller does neither.
 */
#include "game/player/ChildController.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "game/player/InputManager.h"

namespace game {

void ChildController::Fields(eng::FieldVisitor& v) {
    v.Value("BasePos", BasePos);
    v.Value("BaseEuler", BaseEuler);
    v.Value("StartPos", StartPos);
    v.Value("StartEuler", StartEuler);
    v.Value("MoveCurve", MoveCurve);
    v.Value("Locked", Locked);
}

void ChildController::OnStart() {
    if (Locked) return;
    Pose(StartPos, StartEuler);
    if (InputManager* input = InputManager::Instance(GetEngine()))
        listener_ = input->OnDrag.Add(this, [this](bool touching) { FirstTouch(touching); });
}

void ChildController::OnDestroy() {
    if (InputManager* input = InputManager::Instance(GetEngine())) input->OnDrag.Remove(listener_);
}

void ChildController::FirstTouch(bool touching) {
    if (!touching) return;
    if (InputManager* input = InputManager::Instance(GetEngine())) input->OnDrag.Remove(listener_);
    listener_ = 0;
    if (Object().ActiveInHierarchy()) StartRoutine(Blend());
}

eng::Routine ChildController::Blend() {
    // The time of the curve's last key is the length of the move, in seconds. A length of 0 skips
    // the loop and leaves the start pose.
    const float length = MoveCurve.LastTime();
    float t = 0.0f;
    while (t < length) {
        co_await eng::NextFrame{};
        t += GetEngine().GetTime().delta;
        // The clock can overshoot on the last frame, so it is capped to end on the curve's final
        // value.
        const float c = MoveCurve.Evaluate(std::min(t, length));
        Pose(glm::mix(StartPos, BasePos, eng::Clamp01(c)), eng::SlerpDirection(StartEuler, BaseEuler, c));
    }
}

void ChildController::Pose(glm::vec3 position, glm::vec3 euler) {
    for (eng::GameObject* child : Object().Children()) {
        child->SetLocalPosition(position);
        child->SetLocalRotation(eng::EulerDegrees(euler));
    }
}

} // namespace game
