/*
 * Lifts a fish's fear weight a step per frame while the animator reports fear, and holds it
 * otherwise. OnUpdate reads through Weight and writes through SetWeight; both choose between the
 * renderer's float and ownWeight_ by the same test, so a step continues from the value last
 * stored.
 */
#include "game/ui/BlendShapeSet.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace game {

namespace {
constexpr const char* kFeared = "Feared";
}

float BlendShapeWeight(const eng::MeshRenderer& renderer) {
    return renderer.GetFloat(kBlendShapeProperty, 0.0f);
}

void SetBlendShapeWeight(eng::MeshRenderer& renderer, float weight) {
    renderer.SetFloat(kBlendShapeProperty, std::clamp(weight, 0.0f, kBlendShapeMax));
}

void BlendShapeSet::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Anim", Anim);
    eng::FieldRef(v, "Renderer", Renderer);
    v.Value("Speed", Speed);
}

void BlendShapeSet::OnCreate() {
    if (!Renderer) Renderer = Object().GetComponent<eng::MeshRenderer>();
    if (!Anim) {
        eng::Animator* a = Object().GetComponentInChildren<eng::Animator>(true);
        // The parents are searched only when the object and its children hold no animator.
        Anim = a ? a : Object().GetComponentInParent<eng::Animator>();
    }
}

float BlendShapeSet::Weight() const {
    const eng::MeshRenderer* r = Renderer.Get();
    return r ? BlendShapeWeight(*r) : ownWeight_;
}

void BlendShapeSet::SetWeight(float weight) {
    if (eng::MeshRenderer* r = Renderer.Get())
        SetBlendShapeWeight(*r, weight);
    else
        ownWeight_ = std::clamp(weight, 0.0f, kBlendShapeMax);
}

bool BlendShapeSet::IsFeared() const {
    const eng::Animator* a = Anim.Get();
    return a && a->GetBool(kFeared);
}

void BlendShapeSet::OnUpdate() {
    if (!IsFeared()) return;
    const float w = Weight();
    if (w >= kBlendShapeMax) return;
    // At Speed 200 a frame of 0.02 s adds 4 units. A negative Speed counts as 0 and leaves the
    // weight unchanged.
    SetWeight(eng::MoveTowards(w, kBlendShapeMax, std::max(0.0f, Speed) * GetEngine().GetTime().delta));
}

} // namespace game
