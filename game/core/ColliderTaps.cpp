/*
 * Turns a press and a release of the same pointer into a tap on a scene object. Press remembers
 * the object under the ray, Release looks again and compares, and SendPointerTap tells the
 * components.
 */
#include "game/core/ColliderTaps.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

eng::GameObject* ColliderTaps::ObjectUnder(const eng::Ray& ray) const {
    const eng::PhysicsWorld* world = engine_.FindState<eng::PhysicsWorld>();
    if (!world) return nullptr;
    auto hit = world->Raycast(ray, settings.maxDistance, settings.layerMask, settings.includeTriggers);
    return hit && hit->collider ? &hit->collider->Object() : nullptr;
}

void ColliderTaps::Press(int pointerId, const eng::Ray& ray) {
    // Drops any earlier press of this pointer, even when the new one hits nothing, so a pointer
    // has at most one entry.
    Cancel(pointerId);
    if (eng::GameObject* o = ObjectUnder(ray)) pressed_.push_back({pointerId, o});
}

eng::GameObject* ColliderTaps::Release(int pointerId, const eng::Ray& ray) {
    auto it = std::find_if(pressed_.begin(), pressed_.end(),
                           [&](const Pressed& p) { return p.pointerId == pointerId; });
    if (it == pressed_.end()) return nullptr;
    eng::GameObject* pressed = it->object.Get();
    // Removed before the comparison, so a press is used up by its release whether or not it
    // becomes a tap.
    pressed_.erase(it);
    eng::GameObject* released = ObjectUnder(ray);
    // The null check matters: a pressed object that is gone and a release over nothing would
    // otherwise compare equal.
    if (!pressed || released != pressed) return nullptr;
    SendPointerTap(*released);
    return released;
}

void ColliderTaps::Cancel(int pointerId) {
    std::erase_if(pressed_, [&](const Pressed& p) { return p.pointerId == pointerId; });
}

void SendPointerTap(eng::GameObject& object) {
    eng::Engine& engine = object.GetEngine();
    // Handles, because a handler may add, remove or destroy components of the object.
    std::vector<eng::Handle> components;
    for (const auto& c : object.Components())
        components.push_back(c->GetHandle());
    for (eng::Handle h : components) {
        auto* c = static_cast<eng::Component*>(engine.Resolve(h));
        // Checked at each component's turn, so one that an earlier handler disabled is not told.
        // Components added during the tap are not in the list.
        if (c && c->IsActiveAndEnabled()) c->OnPointerTap();
    }
}

} // namespace game
