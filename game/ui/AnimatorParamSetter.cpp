/*
 * Writes parameters to an animator on request. The listed parameters go through Set, which
 * converts the one float Value to the declared type, while the by-name calls go straight to the
 * animator. Nothing is cached: the target is looked up on each call, and without one the call does
 * nothing.
 */
#include "game/ui/AnimatorParamSetter.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace game {

void AnimatorParam::Fields(eng::FieldVisitor& v) {
    v.Value("Name", Name);
    v.Enum("Type", Type, kAnimatorParamTypeNames);
    v.Value("Value", Value);
}

void AnimatorParamSetter::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Anim", Anim);
    v.List("Parameters", Parameters);
}

// An Anim that is set wins over the search through the object and its children.
eng::Animator* AnimatorParamSetter::Target() const {
    if (eng::Animator* a = Anim.Get()) return a;
    return Object().GetComponentInChildren<eng::Animator>(true);
}

void AnimatorParamSetter::Set(eng::Animator& a, const AnimatorParam& p) const {
    switch (p.Type) {
    case AnimatorParamType::Float:
        a.SetFloat(p.Name, p.Value);
        break;
    case AnimatorParamType::Int:
        // One float field serves all the types, so an int is rounded here: 2.6 is set as 3.
        a.SetInt(p.Name, eng::RoundToInt32(p.Value));
        break;
    case AnimatorParamType::Bool:
        a.SetBool(p.Name, p.Value != 0.0f);
        break;
    case AnimatorParamType::Trigger:
        a.SetTrigger(p.Name);
        break;
    }
}

void AnimatorParamSetter::Apply() {
    eng::Animator* a = Target();
    if (!a) return;
    // Parameters are set in list order, so of two entries with the same name and type the later
    // value stands.
    for (const AnimatorParam& p : Parameters)
        Set(*a, p);
}

void AnimatorParamSetter::Apply(int32_t index) {
    eng::Animator* a = Target();
    // With three parameters the valid indices are 0 to 2; the sign is checked before the cast to
    // an unsigned type.
    if (!a || index < 0 || static_cast<size_t>(index) >= Parameters.size()) return;
    Set(*a, Parameters[static_cast<size_t>(index)]);
}

void AnimatorParamSetter::SetTrigger(std::string_view name) {
    if (eng::Animator* a = Target()) a->SetTrigger(name);
}

void AnimatorParamSetter::ResetTrigger(std::string_view name) {
    if (eng::Animator* a = Target()) a->ResetTrigger(name);
}

void AnimatorParamSetter::SetBool(std::string_view name, bool value) {
    if (eng::Animator* a = Target()) a->SetBool(name, value);
}

void AnimatorParamSetter::Bind(eng::TypeBinder<AnimatorParamSetter>& b) {
    b.Op("Apply", [](AnimatorParamSetter& c, const eng::CallArg& a) {
        // No argument means the whole list. The fallback of -1 lies outside the list, so an
        // argument without a usable number changes nothing rather than setting entry 0.
        if (a.IsNone())
            c.Apply();
        else
            c.Apply(a.AsInt(-1));
    });
    b.Op("SetTrigger", &AnimatorParamSetter::SetTrigger);
    b.Op("ResetTrigger", &AnimatorParamSetter::ResetTrigger);
    // A wired call carries a single argument, which the name takes up, so the value is fixed by
    // having one operation for true and one for false.
    b.Op("SetBoolTrue", [](AnimatorParamSetter& c, const eng::CallArg& a) { c.SetBool(a.AsString(), true); });
    b.Op("SetBoolFalse",
         [](AnimatorParamSetter& c, const eng::CallArg& a) { c.SetBool(a.AsString(), false); });
}

} // namespace game
