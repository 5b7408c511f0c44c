// The first-touch pose: the children wait in a start pose until the player first touches the
// screen, then blend into their base pose along a curve. Locking it (a new player put at the
// start point by code) keeps the base pose.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Curve.h"

namespace game {

class ChildController : public eng::Component {
public:
    glm::vec3 BasePos{0.0f}, BaseEuler{0.0f}, StartPos{0.0f}, StartEuler{0.0f};
    eng::Curve MoveCurve;
    bool Locked = false;

    void SetLocked() { Locked = true; }

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void FirstTouch(bool touching);
    eng::Routine Blend();
    void Pose(glm::vec3 position, glm::vec3 euler);
    eng::ListenerId listener_ = 0;
};

} // namespace game
