// Turns the particle effect on its object with Target's yaw (its heading about the vertical):
// the effect keeps the pose it was authored in relative to Target's heading, and ignores Target's
// pitch and roll, so flat water effects stay flat on a bobbing boat. Target is the parent when not
// set. Runs after movement and animation (late update).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

// The heading of a rotation about the world's up axis, in degrees (0 looks along +z, 90 along +x).
float YawDegrees(const glm::quat& rotation);
glm::quat YawRotation(float degrees);

class ParticleRotator : public eng::Component {
public:
    static void Bind(eng::TypeBinder<ParticleRotator>& b);
    eng::Ref<eng::GameObject> Target;

    // Takes the effect's current pose as the one to keep relative to Target's heading.
    void Capture();

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    glm::quat relative_{1.0f, 0.0f, 0.0f, 0.0f};
    bool captured_ = false;
};

} // namespace game
