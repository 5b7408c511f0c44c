/*
 * Implements small components that act from engine callbacks or wired operations: they fill pools
 * at start, switch objects off, or keep one object at an offset from another. Unset targets are
 * skipped.
 */
#include "game/core/SceneHelpers.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "game/core/Pool.h"

namespace game {

void PreloadTarget::Fields(eng::FieldVisitor& v) {
    v.Value("Target", Target);
    v.Value("Count", Count);
}

void AssetPreload::Fields(eng::FieldVisitor& v) {
    v.List("PreloadTargets", PreloadTargets);
}

void AssetPreload::OnStart() {
    for (const PreloadTarget& t : PreloadTargets)
        if (!t.Target.empty()) Pool::Of(t.Target).PreLoad(t.Count);
}

void Deactivator::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Target", Target);
}

void Deactivator::OnEnable() {
    if (eng::GameObject* t = Target.Get()) t->SetActive(false);
}

void SelfDisabler::DisableSelf() {
    Object().SetActive(false);
}

void SnapToObject::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "target", target);
    v.Value("Offset", Offset);
}

void SnapToObject::OnUpdate() {
    const eng::GameObject* t = target.Get();
    if (!t) return;
    const glm::vec3 wanted = t->Position() + Offset;
    // Writes only on a difference, so a resting object is not repositioned every frame. A target
    // at (1,0,0) with Offset (0,2,0) gives (1,2,0).
    if (Object().Position() != wanted) Object().SetPosition(wanted);
}

void SelfDisabler::Bind(eng::TypeBinder<SelfDisabler>& b) {
    b.Op("DisableSelf", &SelfDisabler::DisableSelf);
}

} // namespace game
