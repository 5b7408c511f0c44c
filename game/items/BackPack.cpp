/*
 * Keeps the backpack placed against the player model's turn and plays its collect and upgrade
 * effects. OnCreate records the resting offset and finds the animator and body that later calls
 * use.
 */
#include "game/items/BackPack.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEffect.h"

namespace game {

void BackPack::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "PlayerObject", PlayerObject);
    eng::FieldRef(v, "UpgradePs", UpgradePs);
    v.Value("UpdatePos", UpdatePos);
}

void BackPack::OnCreate() {
    StartLocal = Object().LocalPosition();
    anim = Object().GetComponent<eng::Animator>();
    rb = Object().GetComponent<eng::Rigidbody>();
}

void BackPack::OnEnable() {
    // Sets the pose at once instead of waiting for the first late update.
    FollowModel();
}

void BackPack::OnLateUpdate() {
    FollowModel();
}

void BackPack::FollowModel() {
    if (!UpdatePos) return;
    eng::GameObject* model = PlayerObject.Get();
    if (!model) return;
    const glm::quat turn = model->LocalRotation();
    // The offset turns with the model while the rotation cancels that turn: a quarter turn about y
    // moves an offset of (0, 0, -1) to (-1, 0, 0).
    Object().SetLocalPosition(turn * StartLocal);
    Object().SetLocalRotation(glm::inverse(turn));
}

void BackPack::Collect() {
    if (eng::Animator* a = anim.Get()) a->Play("Collect", -1, 0.0f);
}

void BackPack::Upgrade() {
    if (eng::Animator* a = anim.Get()) a->Play("BackPack_Upgrade", -1, 0.0f);
    // Both timers are cancelled, otherwise a release left from an earlier upgrade would cut the
    // new hold short. The body is held from 0.3 to 2.3 seconds.
    CancelInvoke("Kinematic");
    CancelInvoke("Dekinematic");
    Invoke("Kinematic", 0.3f, [this] {
        if (eng::Rigidbody* body = rb.Get()) body->isKinematic = true;
        Invoke("Dekinematic", 2.0f, [this] { Dekinematic(); });
    });
}

void BackPack::PlayPS() {
    if (eng::ParticleEffect* ps = UpgradePs.Get()) ps->Play();
}

void BackPack::Dekinematic() {
    if (eng::Rigidbody* body = rb.Get()) body->isKinematic = false;
}

} // namespace game
