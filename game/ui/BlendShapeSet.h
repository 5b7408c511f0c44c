// Raises a fish's first blend shape toward 100 while its animator's bool "Feared" is on, by Speed
// weight units per second of game time; otherwise the weight stays where it is (the fish's own
// code resets it at spawn and sets it on arrival in a tank). Meshes are primitives, so the weight
// is the renderer's material float "_BlendShape0" (see BlendShapeWeight), or this component's own
// value when no renderer is set.
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace game {

inline constexpr const char* kBlendShapeProperty = "_BlendShape0";
inline constexpr float kBlendShapeMax = 100.0f;

float BlendShapeWeight(const eng::MeshRenderer& renderer);
void SetBlendShapeWeight(eng::MeshRenderer& renderer, float weight);

class BlendShapeSet : public eng::Component {
public:
    eng::Ref<eng::Animator> Anim;         // found on the object, below it or above it when not set
    eng::Ref<eng::MeshRenderer> Renderer; // the object's own when not set
    float Speed = 200.0f;

    float Weight() const;
    void SetWeight(float weight);
    bool IsFeared() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnUpdate() override;

private:
    float ownWeight_ = 0.0f;
};

} // namespace game
