// The turning maths of a swimming fish, done every physics step for every fish: a direction turned
// towards a target at a rate, and the rotation that faces a direction with the world's up kept up.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// Turns `from` towards a fixed target by fraction `t` of the angle between them, with the same
// result, bit for bit, as eng::SlerpDirection(from, target, t). The target's length and unit
// vector are taken once when it changes, and a turn that would give back its own input (a fish
// that has come round to its target, or one that does not turn while it jumps) is not redone.
class DirectionSteer {
public:
    glm::vec3 Turn(const glm::vec3& from, const glm::vec3& target, float t);

private:
    void Aim(const glm::vec3& target);
    bool aimed_ = false;
    glm::vec3 target_{0.0f};
    float targetLength_ = 0.0f;
    glm::vec3 targetUnit_{0.0f};
    bool settled_ = false; // the last turn gave back `settledAt_` for `settledT_`
    glm::vec3 settledAt_{0.0f};
    float settledT_ = 0.0f;
};

// The rotation that turns +z to `forward` with +y kept up: a turn about y, then a tilt about the
// turned x axis. The same rotation as eng::LookRotation(forward) within rounding (either sign of
// the quaternion), built from half angles instead of through a matrix.
glm::quat FacingRotation(const glm::vec3& forward);

} // namespace game
