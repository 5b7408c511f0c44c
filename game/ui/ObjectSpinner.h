// Turns its object at a constant angular velocity: degrees per second of game time about the
// object's own axes, or about the world axes with WorldSpace.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class ObjectSpinner : public eng::Component {
public:
    glm::vec3 AngularVelocity{0.0f, 90.0f, 0.0f};
    bool WorldSpace = false;

    void Fields(eng::FieldVisitor& v) override;
    void OnUpdate() override;
};

} // namespace game
