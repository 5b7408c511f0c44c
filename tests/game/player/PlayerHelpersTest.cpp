/*
 * Runs the player and the helper components around it through simulated frames. The tests cover a
 * drag cut off by a pause, a path walk with steering locked out, the start point of a fresh world,
 * the pose that waits for the first touch, and a child that cancels its parent's yaw. Helpers and
 * stored values are set up before MakePlayer or the next Step, because that frame starts the
 * components that read them.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/nav/ColliderNavSources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/core/SaveKey.h"
#include "game/player/ChildController.h"
#include "game/player/PlayerControllerNavMesh.h"
#include "game/player/PlayerFixture.h"
#include "game/player/PlayerPosForce.h"
#include "game/player/RotationStabler.h"

namespace {

using test::kFrame;
using test::PlayerFixture;

class PlayerHelpers : public PlayerFixture {};

TEST_F(PlayerHelpers, ADragLostAtPauseLeavesTheFigureStill) {
    MakePlayer();
    input->TouchDown();
    input->Drag.Invoke({1, 0, 0}, 1.0f);
    ASSERT_GT(character->Speed, 0.0f);
    // No TouchUp is sent, so the pause and resume alone must clear both the speed and the touch.
    engine.SendAppPause(true);
    engine.SendAppPause(false);
    EXPECT_EQ(character->Speed, 0.0f);
    EXPECT_FALSE(input->Touched);
}

TEST_F(PlayerHelpers, NavWalkFollowsThePathAndLeavesInputOff) {
    eng::UseWalkableColliders(engine);
    platform->GetComponent<eng::BoxCollider>()->walkable = true;
    auto* nav = figure->AddComponent<game::PlayerControllerNavMesh>();
    MakePlayer();
    Seconds(0.1f);
    int reached = 0;
    nav->DestinationReached.Add([&] { ++reached; });
    nav->SetDestination({6, 0, -6});
    EXPECT_TRUE(nav->IsMoving);
    EXPECT_FALSE(character->CanGetInput) << "the walk takes no steering";
    // This drag points to -x while the goal lies at x = 6, so steering that got through would pull
    // the figure off its path.
    input->Drag.Invoke({-1, 0, 0}, 1.0f);
    Seconds(3.0f);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(nav->IsMoving);
    // Only x and z are compared, since the figure's height on the platform says nothing about
    // reaching the goal.
    EXPECT_LT(glm::distance(glm::vec2(figure->Position().x, figure->Position().z), glm::vec2(6, -6)), 0.6f);
    EXPECT_EQ(character->Speed, 0.0f);
    EXPECT_FALSE(player->IsPluged);
}

// A new game puts the player (and the camera rig with it) at the start point and keeps the
// first-touch pose from running; once the spot has been paid into, nothing moves.
TEST_F(PlayerHelpers, StartPointOnlyForAnUntouchedSpot) {
    // Both passes share one engine and its prefs. The untouched case has to run first, because the
    // stored amount would still be there in a later pass.
    for (bool touched : {false, true}) {
        SCOPED_TRACE(touched);
        if (touched) engine.GetPrefs().SetInt("World_1_FirstTankCashArea", 40);
        eng::GameObject* rig = engine.CreateObject("Rig");
        rig->SetPosition({0, 0, -8});
        eng::GameObject* cam = engine.CreateObject("Camera", rig);
        cam->SetLocalPosition({0, 18, -15});
        cam->AddComponent<eng::Camera>()->isMain = true;
        eng::GameObject* zoomObject = engine.CreateObject("Zoom");
        auto* zoom = zoomObject->AddComponent<game::ChildController>();

        // The player from the first pass is kept, as a second call would put another controller on
        // the same figure. The reset below undoes the first pass's move to (4, 0, 3).
        if (!player) MakePlayer();
        figure->SetPosition({0, 0, 0});
        eng::GameObject* spot = engine.CreateObject("Spot");
        spot->AddComponent<game::SaveKey_Manual>()->CustomKey = "FirstTank";
        auto* force = spot->AddComponent<game::PlayerPosForce>();
        force->TargetPos = {4, 0, 3};
        force->CamZoom = zoom;
        engine.Step(kFrame);

        const glm::vec3 expected = touched ? glm::vec3(0, 0, 0) : glm::vec3(4, 0, 3);
        EXPECT_NEAR(figure->Position().x, expected.x, 0.05f);
        EXPECT_NEAR(figure->Position().z, expected.z, 0.05f);
        EXPECT_NEAR(rig->Position().x, expected.x, 1e-4f);
        // The rig shifts by the same offset as the player and keeps its own distance: z goes from
        // -8 to -5 in the untouched pass and stays at -8 in the other.
        EXPECT_NEAR(rig->Position().z, -8 + expected.z, 1e-4f);
        EXPECT_EQ(zoom->Locked, !touched);
        // The next pass builds its own rig, zoom and spot, so these must be gone first, or two
        // main cameras and two spots would compete.
        engine.Destroy(rig);
        engine.Destroy(zoomObject);
        engine.Destroy(spot);
        engine.Step(kFrame);
    }
}

TEST_F(PlayerHelpers, FirstTouchPoseBlendsChildrenAlongTheCurve) {
    MakePlayer();
    eng::GameObject* holder = engine.CreateObject("Holder");
    eng::GameObject* child = engine.CreateObject("Child", holder);
    auto* pose = holder->AddComponent<game::ChildController>();
    pose->StartPos = {0, 10, 0};
    pose->BasePos = {0, 2, 0};
    pose->MoveCurve = eng::Curve::Linear(0, 0, 1, 1);
    engine.Step(kFrame);
    EXPECT_EQ(child->LocalPosition(), glm::vec3(0, 10, 0)) << "waiting in the start pose";
    Seconds(1.0f);
    EXPECT_EQ(child->LocalPosition(), glm::vec3(0, 10, 0)) << "until the first touch";
    input->TouchDown();
    input->TouchUp();
    Seconds(0.5f);
    // Halfway along the linear one-second curve, y is 10 + (2 - 10) * 0.5 = 6. One frame moves it
    // by about 0.13, so the tolerance allows for a frame of delay.
    EXPECT_NEAR(child->LocalPosition().y, 6.0f, 0.2f);
    Seconds(0.6f);
    EXPECT_NEAR(child->LocalPosition().y, 2.0f, 1e-4f);
    input->TouchDown(); // later touches change nothing
    Seconds(0.2f);
    EXPECT_NEAR(child->LocalPosition().y, 2.0f, 1e-4f);
}

TEST_F(PlayerHelpers, StablerUndoesTheParentsYaw) {
    eng::GameObject* parent = engine.CreateObject("Parent");
    parent->SetLocalRotation(eng::EulerDegrees({0, 70, 0}));
    eng::GameObject* label = engine.CreateObject("Label", parent);
    // The label is inactive while the component is added, so activation is what triggers the
    // correction. No frame is stepped before the check.
    label->SetActive(false);
    label->AddComponent<game::RotationStabler>();
    label->SetActive(true);
    // The dot product of two unit vectors is 1 only when they point the same way. With the
    // parent's 70 degrees left in, it would be about 0.34.
    EXPECT_NEAR(glm::dot(label->Forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
}

} // namespace
