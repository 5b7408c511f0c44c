// Sets parameters of an animator from scene-wired calls: Apply() sets every listed parameter to
// its value (Apply(i) only entry i), and the by-name calls set a trigger or a bool. Unknown
// parameters are ignored, as the animator does.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace game {

enum class AnimatorParamType : int32_t { Float, Int, Bool, Trigger };
inline constexpr std::array<std::string_view, 4> kAnimatorParamTypeNames = {"Float", "Int", "Bool",
                                                                            "Trigger"};

struct AnimatorParam {
    std::string Name;
    AnimatorParamType Type = AnimatorParamType::Bool;
    float Value = 0.0f; // ints are rounded; a bool is set when not 0; a trigger is always set
    void Fields(eng::FieldVisitor& v);
};

class AnimatorParamSetter : public eng::Component {
public:
    static void Bind(eng::TypeBinder<AnimatorParamSetter>& b);
    eng::Ref<eng::Animator> Anim; // the animator on this object, or else below it, when not set
    std::vector<AnimatorParam> Parameters;

    void Apply();
    void Apply(int32_t index); // an index outside the list changes nothing
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);

    void Fields(eng::FieldVisitor& v) override;

private:
    eng::Animator* Target() const;
    void Set(eng::Animator& a, const AnimatorParam& p) const;
};

} // namespace game
