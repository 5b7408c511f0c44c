// The backpack model on the player's back. It hangs from a physics joint (a rigid body that is
// frozen while it plays its upgrade animation) and can follow the player model's turn.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {
class Animator;
class GameObject;
class ParticleEffect;
class Rigidbody;
} // namespace eng

namespace game {

class BackPack : public eng::Component {
public:
    glm::vec3 StartLocal{0.0f};
    eng::Ref<eng::GameObject> PlayerObject; // the player's model
    eng::Ref<eng::ParticleEffect> UpgradePs;
    bool UpdatePos = false;
    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::Rigidbody> rb;

    void Collect();
    void Upgrade();
    void PlayPS();
    void Dekinematic();

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    void FollowModel();
};

} // namespace game
