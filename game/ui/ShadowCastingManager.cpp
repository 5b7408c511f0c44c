/*
 * Finds the renderers once at creation and then switches their shadow casting by a test against
 * the camera frustum.
 */
#include "game/ui/ShadowCastingManager.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace game {

void ShadowCastingManager::Fields(eng::FieldVisitor& v) {
    eng::FieldRefList(v, "Renderers", Renderers);
}

void ShadowCastingManager::OnCreate() {
    // A list filled in by content is kept as it is; the search runs only for an empty one.
    if (!Renderers.empty()) return;
    std::vector<eng::MeshRenderer*> found;
    Object().GetComponentsInChildren(found, true);
    Renderers.assign(found.begin(), found.end());
}

bool ShadowCastingManager::Refresh() {
    const eng::Camera* camera = eng::Camera::Main(GetEngine());
    if (!camera) return false;
    const eng::Frustum frustum = camera->FrustumPlanes();
    for (const auto& ref : Renderers)
        if (eng::MeshRenderer* r = ref.Get()) {
            const eng::Bounds b = r->WorldBounds();
            // The 2 limits the test to the first two planes, left and right.
            r->castShadows = frustum.IntersectsBox(b.center, b.extents, 2);
        }
    return true;
}

} // namespace game
