// The box collider's content fields, so templates that use it load in front-end tests while the
// physics module is not part of this build. It collides with nothing.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace testsupport {

struct BoxColliderStandIn : eng::Component {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;
    bool walkable = false;

    void Fields(eng::FieldVisitor& v) override {
        v.Field("Center", center);
        v.Field("Size", size);
        v.Field("IsTrigger", isTrigger);
        v.Field("Walkable", walkable);
    }
};

} // namespace testsupport
