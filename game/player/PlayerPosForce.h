// Puts a new player at the start point: while the pay-to-unlock spot it sits on is untouched (a
// new game), the player and the camera move to `TargetPos` at start and the first-touch pose of
// `CamZoom` is locked.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class ChildController;

class PlayerPosForce : public eng::Component {
public:
    glm::vec3 TargetPos{0.0f};
    eng::Ref<ChildController> CamZoom;

    // The spot has been paid into: its remaining price is stored under its key maker's key.
    bool SpotTouched() const;

    void Fields(eng::FieldVisitor& v) override;
    void OnStart() override;
};

} // namespace game
