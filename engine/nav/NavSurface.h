// A box of scene geometry the navmesh is built from: ground when walkable, an obstacle when not.
// The box sits in the object's space (centre and size scaled by the object's scale). While shown
// and enabled it takes part in the scene's navmesh; showing or hiding it rebuilds the mesh.
#pragma once
#include "engine/core/Component.h"
#include "engine/nav/NavTypes.h"

namespace eng {

class NavSurface : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool walkable = true;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The box in world space.
    NavSource WorldSource() const;
};

} // namespace eng
