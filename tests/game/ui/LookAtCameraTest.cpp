/*
 * Checks that labels turn to the main camera after it has moved within the same frame, and stay as
 * they are when there is none. The fixture makes labels of two kinds, one copying the camera's
 * orientation and one pointing at its position.
 */
#include "game/ui/LookAtCamera.h"

#include "tests/game/ui/VisualFixture.h"

namespace {

using test::kFrame;

// Both vectors are normalised, so lengths don't matter. The tolerance of 1e-5 on the cosine allows
// about a quarter of a degree; a zero vector becomes NaN and fails.
void ExpectSameDirection(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(glm::dot(glm::normalize(a), glm::normalize(b)), 1.0f, 1e-5f)
        << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

class LookAtCameraTest : public test::VisualFixture {
protected:
    game::LookAtCamera* MakeLabel(glm::vec3 position, bool facePosition) {
        eng::GameObject* o = engine.CreateObject("label");
        o->SetLocalPosition(position);
        auto* l = o->AddComponent<game::LookAtCamera>();
        l->FacePosition = facePosition;
        return l;
    }
};

TEST_F(LookAtCameraTest, FacesTheCameraWhereItMovedToInTheSameFrame) {
    eng::Camera* camera = MakeCamera({0, 10, -10}, {45, 0, 0});
    // Labels made before the camera's mover: their update would come first, their late update
    // sees the move.
    game::LookAtCamera* flat = MakeLabel({3, 0, 4}, false);
    game::LookAtCamera* pointing = MakeLabel({-2, 1, 6}, true);
    eng::GameObject& eye = camera->Object();
    OnUpdate([&] {
        eye.SetLocalPosition(eye.LocalPosition() + glm::vec3(1.5f, 0.5f, 0.25f));
        // The turn is multiplied on the left, so it goes about the vertical axis and keeps the 45
        // degree pitch.
        eye.SetLocalRotation(eng::AngleAxisDegrees(20.0f, {0, 1, 0}) * eye.LocalRotation());
    });

    for (int frame = 1; frame <= 3; ++frame) {
        engine.Step(kFrame);
        SCOPED_TRACE(frame);
        ExpectSameDirection(flat->Object().Forward(), eye.Forward());
        ExpectSameDirection(flat->Object().Up(), eye.Up());
        ExpectSameDirection(pointing->Object().Forward(), eye.Position() - pointing->Object().Position());
    }
}

TEST_F(LookAtCameraTest, WithoutAMainCameraNothingTurns) {
    game::LookAtCamera* label = MakeLabel({0, 0, 0}, false);
    const glm::quat authored = eng::EulerDegrees({0, 30, 0});
    label->Object().SetLocalRotation(authored);
    engine.Step(kFrame);
    EXPECT_FALSE(label->Face());
    // Exact equality is meant: the rotation must not be written at all.
    EXPECT_EQ(label->Object().LocalRotation(), authored);
}

} // namespace
