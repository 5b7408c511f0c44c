#include "engine/nav/ColliderNavSources.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
struct WalkableWatch {
    std::vector<Handle> last;
    uint64_t version = UINT64_MAX;
    bool installed = false;
};
} // namespace

void UseWalkableColliders(Engine& engine) {
    auto& watch = engine.State<WalkableWatch>();
    if (watch.installed) return;
    watch.installed = true;
    auto& physics = engine.State<PhysicsWorld>();
    auto& nav = engine.State<NavSystem>();
    // Colliders are static ground: only their coming and going changes the mesh. The nav system
    // asks this itself before each build decision, so colliders that arrived with a scene are in
    // its first build, whichever hook runs first.
    auto changed = [&physics, &watch] {
        if (physics.ColliderSetVersion() == watch.version) return false;
        watch.version = physics.ColliderSetVersion();
        std::vector<Handle> now;
        for (Collider* c : physics.WalkableColliders())
            now.push_back(c->GetHandle());
        if (now == watch.last) return false;
        watch.last = std::move(now);
        return true;
    };
    nav.AddSourceProvider(
        [&physics](std::vector<NavSource>& out) {
            for (Collider* c : physics.WalkableColliders()) {
                const OrientedBox box = c->WorldBox();
                out.push_back(NavSource::Box(box.center, box.halfExtents, glm::quat_cast(box.axes), true));
            }
        },
        changed);
    // Changes nobody asked about by the frame start (no query, no build) are marked here.
    engine.AddPhaseHook(Phase::FrameStart, "nav.watch-colliders", hook_order::kNavWatchColliders,
                        [&nav, changed](float) {
                            if (changed()) nav.MarkSceneChanged();
                        });
}

} // namespace eng
