#include "engine/nav/NavSurface.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"

namespace eng {

void NavSurface::Fields(FieldVisitor& v) {
    v.Field("Center", center);
    v.Field("Size", size);
    v.Field("Walkable", walkable);
}

void NavSurface::OnEnable() {
    GetEngine().State<NavSystem>().MarkSceneChanged();
}

void NavSurface::OnDisable() {
    // The engine may be tearing down; do not bring the system to life for that.
    if (auto* nav = GetEngine().FindState<NavSystem>()) nav->MarkSceneChanged();
}

NavSource NavSurface::WorldSource() const {
    const GameObject& o = Object();
    const glm::vec3 scale = glm::abs(o.LossyScale());
    return NavSource::Box(o.TransformPoint(center), glm::abs(size) * scale * 0.5f, o.Rotation(), walkable);
}

} // namespace eng
