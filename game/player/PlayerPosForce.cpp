/*
 * At start, moves the player to TargetPos, shifts the camera by the same distance and locks the
 * pose of CamZoom. All of this is skipped once the preferences hold the spot's "CashArea" key, or
 * when there is no player.
 */
#include "game/player/PlayerPosForce.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/SaveKey.h"
#include "game/player/ChildController.h"
#include "game/player/PlayerController.h"

namespace game {

void PlayerPosForce::Fields(eng::FieldVisitor& v) {
    v.Value("TargetPos", TargetPos);
    eng::FieldRef(v, "CamZoom", CamZoom);
}

bool PlayerPosForce::SpotTouched() const {
    // An object without a SaveKey counts as untouched.
    const SaveKey* keyMaker = Object().GetComponent<SaveKey>();
    return keyMaker && GetEngine().GetPrefs().HasKey(keyMaker->GetKey() + "CashArea");
}

void PlayerPosForce::OnStart() {
    if (SpotTouched()) return;
    PlayerController* player = PlayerController::Instance(GetEngine());
    if (!player) return;
    eng::GameObject& figure = player->Object();
    // Must be taken before the figure moves, or it would be zero. With the figure at x = 2 and the
    // target at x = 10, a rig at x = 1 goes to x = 9.
    const glm::vec3 offset = TargetPos - figure.Position();
    if (eng::Camera* cam = eng::Camera::Main(GetEngine())) {
        // The camera's rig moves with it, so a follow camera does not glide across the world.
        eng::GameObject* rig = cam->Object().Parent() ? cam->Object().Parent() : &cam->Object();
        rig->SetPosition(rig->Position() + offset);
    }
    if (eng::Rigidbody* body = figure.GetComponent<eng::Rigidbody>())
        body->Teleport(TargetPos);
    else
        figure.SetPosition(TargetPos);
    if (ChildController* zoom = CamZoom.Get()) zoom->SetLocked();
}

} // namespace game
