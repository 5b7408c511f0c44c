#include "game/ui/LookAtCamera.h"

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"

namespace game {

void LookAtCamera::Fields(eng::FieldVisitor& v) {
    v.Value("FacePosition", FacePosition);
}

bool LookAtCamera::Face() {
    const eng::Camera* camera = eng::Camera::Main(GetEngine());
    if (!camera) return false;
    const eng::GameObject& eye = camera->Object();
    if (!FacePosition) {
        Object().SetRotation(eye.Rotation());
        return true;
    }
    const glm::vec3 toCamera = eye.Position() - Object().Position();
    // Standing on the camera there is no direction to face; keep the last one.
    if (glm::dot(toCamera, toCamera) > eng::kEpsilon * eng::kEpsilon)
        Object().SetRotation(eng::LookRotation(toCamera, eye.Up()));
    return true;
}

} // namespace game
