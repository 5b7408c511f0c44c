/*
 * GoForDive stores two callbacks, makes the parent body kinematic and starts the state; Dive_Pick
 * and Dive_Finish later fire them, and a new GoForDive replaces both if they have not fired.
 */
#include "game/player/DeepDive.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerController.h"

namespace game {

void DeepDive::OnCreate() {
    animator_ = Object().GetComponent<eng::Animator>();
    body_ = Object().GetComponentInParent<eng::Rigidbody>();
}

void DeepDive::GoForDive(std::function<void()> OnPick, std::function<void()> OnFinish) {
    if (eng::Rigidbody* b = body_.Get()) b->isKinematic = true;
    RootMotion = true;
    pick = std::move(OnPick);
    finish = std::move(OnFinish);
    if (eng::Animator* a = animator_.Get()) a->Play(StateName, 0, 0.0f);
}

void DeepDive::Dive_Pick() {
    if (pick) pick();
}

// Everything is put back before the finish handler runs: a handler that starts the next dive makes
// the body kinematic and stores new callbacks, which a later cleanup would undo.
void DeepDive::Dive_Finish() {
    if (eng::Rigidbody* b = body_.Get()) b->isKinematic = false;
    RootMotion = false;
    Object().SetLocalPosition(glm::vec3(0.0f));
    // Taken first: the finish handler may start the next dive.
    auto done = std::move(finish);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    finish = nullptr;
    pick = nullptr;
    if (done) done();
}

void DeepDive::Sunglass_Activate() {
    if (PlayerController* p = PlayerController::Instance(GetEngine())) p->Sunglass_Activate();
}

void DeepDive::Sunglass_PutOn() {
    if (PlayerController* p = PlayerController::Instance(GetEngine())) p->Sunglass_PutOn();
}

void DeepDive::Sunglass_Finish() {
    if (PlayerController* p = PlayerController::Instance(GetEngine())) p->Sunglass_Finish();
}

} // namespace game
