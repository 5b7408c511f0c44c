/*
 * Moves the player to a point by code. A new destination cancels the running walk, looks for a
 * start point on the navigation mesh and asks for a path. A complete path starts the Walk routine,
 * which pushes the Character from corner to corner; otherwise the player is put at the goal at
 * once. Both endings invoke DestinationReached, while Stop() called alone does not.
 */
#include "game/player/PlayerControllerNavMesh.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Character.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {
glm::vec2 Flat(glm::vec3 p) {
    return {p.x, p.z};
}
} // namespace

void PlayerControllerNavMesh::Fields(eng::FieldVisitor& v) {
    v.Value("stopDistance", stopDistance);
    eng::FieldRef(v, "targetPosition", targetPosition);
}

void PlayerControllerNavMesh::SetDestination() {
    if (eng::GameObject* target = targetPosition.Get()) SetDestination(target->Position());
}

void PlayerControllerNavMesh::SetDestination(glm::vec3 position) {
    if (walk_) StopRoutine(walk_);
    walk_ = 0;
    Stop();
    Character* ch = Object().GetComponent<Character>();
    if (ch) ch->SetCanMove(true, false);

    eng::NavSystem& nav = GetEngine().State<eng::NavSystem>();
    const glm::vec3 here = Object().Position();
    glm::vec3 from = here;
    // The radius grows 0.1, 0.6, 1.1 and so on up to about 19.6, so a close point wins over a
    // distant one. With no hit at all the path starts from the player's own position.
    for (float radius = FirstSampleRadius; radius <= MaxSampleRadius; radius += SampleStep) {
        if (auto hit = nav.SamplePosition(here, radius)) {
            from = hit->position;
            break;
        }
    }
    eng::NavPath path = nav.CalculatePath(from, position);
    if (path.status == eng::NavPathStatus::Complete && !path.corners.empty() &&
        Object().ActiveInHierarchy()) {
        walk_ = StartRoutine(Walk(std::move(path.corners)));
        return;
    }
    // No way there: the player is placed at the goal at once.
    if (eng::Rigidbody* body = Object().GetComponent<eng::Rigidbody>())
        body->Teleport(position);
    else
        Object().SetPosition(position);
    DestinationReached.Invoke();
}

eng::Routine PlayerControllerNavMesh::Walk(std::vector<glm::vec3> corners) {
    IsMoving = true;
    for (const glm::vec3& corner : corners) {
        while (true) {
            const glm::vec3 here = Object().Position();
            // Only the distance on the ground plane counts: with the default 0.5, a corner 0.3
            // away sideways and 2 higher is already reached.
            if (glm::distance(Flat(here), Flat(corner)) < stopDistance) break;
            if (Character* ch = Object().GetComponent<Character>()) {
                glm::vec3 toward = corner - here;
                toward.y = 0.0f;
                ch->ForceMove(eng::SafeNormalize(toward), 1.0f);
            }
            co_await eng::NextPhysicsStep{};
        }
    }
    // Cleared before the event, because a listener may call SetDestination again, which would
    // otherwise stop the very routine that is running the listener.
    walk_ = 0;
    Stop();
    DestinationReached.Invoke();
}

void PlayerControllerNavMesh::Stop() {
    PlayerController* player = Object().GetComponent<PlayerController>();
    if (player) player->Plug(true);
    if (Character* ch = Object().GetComponent<Character>()) ch->SetMove(false);
    // Ending on Plug(false) leaves the joystick out, both at the start of a walk and after it.
    if (player) player->Plug(false);
    IsMoving = false;
}

} // namespace game
