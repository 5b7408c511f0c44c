/*
 * Holds the camera at an opening shot and, on the first press, moves it back to the pose it had in
 * the scene. OnStart runs Begin, which records that pose and sets waiting_; OnUpdate then passes
 * the press to OnFirstTouch. A saved flag picks the path: straight to Drop, or flight clip,
 * AnimateMermaid, a timed BringBack and then Drop.
 */
#include "game/ui/CameraAnimManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "game/core/ClassInstance.h"
#include "game/core/SaveData.h"

namespace game {

CameraAnimManager* CameraAnimManager::Instance(eng::Engine& engine) {
    return ClassInstance<CameraAnimManager>::Get(engine);
}

void CameraAnimManager::Fields(eng::FieldVisitor& v) {
    v.Value("CameraStartPos", CameraStartPos);
    v.Value("StartEuler", StartEuler);
    eng::FieldRef(v, "TargetCamera", TargetCamera);
    v.Value("TransitionCurve", TransitionCurve);
    eng::FieldRef(v, "Mermaid", Mermaid);
    eng::FieldRef(v, "Anim", Anim);
}

void CameraAnimManager::OnCreate() {
    ClassInstance<CameraAnimManager>::Set(*this);
}

void CameraAnimManager::OnDestroy() {
    ClassInstance<CameraAnimManager>::Clear(*this);
}

bool CameraAnimManager::SeenMermaid() const {
    return SaveData::GetBool(GetEngine().GetPrefs(), SeenMermaidKey, false);
}

void CameraAnimManager::OnStart() {
    StartRoutine(Begin());
}

eng::Routine CameraAnimManager::Begin() {
    co_await eng::NextFrame{};
    eng::GameObject* cam = TargetCamera.Get();
    if (!cam) co_return;
    // The resting pose must be read before the camera is moved, because Drop blends back to it.
    BasePos = cam->LocalPosition();
    BaseRot = cam->LocalRotation();
    cam->SetPosition(CameraStartPos);
    cam->SetRotation(eng::EulerDegrees(StartEuler));
    waiting_ = true;
}

void CameraAnimManager::OnUpdate() {
    if (waiting_ && GetEngine().State<eng::Input>().PointerPressedThisFrame()) OnFirstTouch();
}

void CameraAnimManager::OnFirstTouch() {
    if (!waiting_) return;
    // Clearing this first keeps a second press from starting another sequence.
    waiting_ = false;
    if (SeenMermaid()) {
        OnAnimateEnd.Invoke();
        StartRoutine(Drop(false));
        return;
    }
    // Set before the scene plays, so SeenMermaid no longer depends on the scene reaching its end.
    SaveData::SetBool(GetEngine().GetPrefs(), SeenMermaidKey, true);
    if (eng::ClipPlayer* anim = Anim.Get(); anim && anim->Play())
        return; // the flight's own event calls AnimateMermaid
    // Reached when there is no flight clip or it fails to play, so the sequence still goes on to
    // the drop.
    AnimateMermaid();
}

void CameraAnimManager::AnimateMermaid() {
    if (eng::ClipPlayer* m = Mermaid.Get()) m->Play();
    Invoke("BringBack", MermaidToDrop, [this] { BringBack(); });
}

void CameraAnimManager::BringBack() {
    StartRoutine(Drop(true));
}

eng::Routine CameraAnimManager::Drop(bool withEvent) {
    eng::GameObject* cam = TargetCamera.Get();
    if (!cam) co_return;
    dropping_ = true;
    const glm::vec3 startPos = cam->LocalPosition();
    const glm::quat startRot = cam->LocalRotation();
    const float duration = TransitionCurve.LastTime();
    float t = 0.0f;
    do {
        // Clamping makes the last pass land exactly on the curve's end: with a duration of 1 and
        // frames of 0.4, t runs 0.4, 0.8, 1.0. A curve without length makes one pass at full
        // progress.
        t = duration > 0.0f ? std::min(t + GetEngine().GetTime().delta, duration) : duration;
        const float a = duration > 0.0f ? TransitionCurve.Evaluate(t) : 1.0f;
        if (withEvent && a >= EventProgress) OnAnimateEnd.Invoke();
        const float k = std::clamp(a, 0.0f, 1.0f);
        cam->SetLocalPosition(startPos + (BasePos - startPos) * k);
        glm::quat to = BaseRot;
        // A quaternion and its negative are the same rotation; flipping the sign makes the blend
        // below take the shorter way round.
        if (glm::dot(startRot, to) < 0.0f) to = -to;
        cam->SetLocalRotation(glm::normalize(startRot * (1.0f - k) + to * k));
        co_await eng::EndOfFrame{};
    } while (t < duration);
    dropping_ = false;
}

} // namespace game
