#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/Registry.h"
#include "engine/core/HookOrder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<PhysicsWorldState>(engine, *this)) {
    engine.AddPhaseHook(Phase::PhysicsStep, "physics.step", hook_order::kPhysicsStep,
                        [this](float dt) { Step(dt); });
    engine.AddPhaseHook(Phase::FrameEnd, "physics.frame-end", hook_order::kPhysicsFrameEnd,
                        [this](float) { impl_->FrameEnd(); });
}

PhysicsWorld::~PhysicsWorld() {
    // Objects go before class-wide state, so nothing should be registered any more; make sure no
    // collider keeps a pointer to this world if that order ever changes.
    for (Collider* c : impl_->colliders) {
        c->slot_ = -1;
        c->body_ = nullptr;
    }
    for (Rigidbody* b : impl_->bodies)
        b->slot_ = -1;
}

// ---- registration -----------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    auto& s = *impl_;
    if (c.slot_ >= 0) return;
    if (c.id_ == 0) c.id_ = s.nextColliderId++;
    c.slot_ = static_cast<int32_t>(s.colliders.size());
    s.colliders.push_back(&c);
    c.body_ = s.FindBody(c.Object());
    c.shape_ = c.CurrentShape();
    c.sync_ = {};
    s.fresh.push_back(c.GetHandle());
    ++colliderSetVersion_;
}

void PhysicsWorld::Remove(Collider& c) {
    auto& s = *impl_;
    if (c.slot_ < 0) return;
    const auto slot = static_cast<size_t>(c.slot_);
    s.colliders[slot] = s.colliders.back();
    s.colliders[slot]->slot_ = static_cast<int32_t>(slot);
    s.colliders.pop_back();
    c.slot_ = -1;
    s.EndContacts(c);
    ++colliderSetVersion_;
}

void PhysicsWorld::Forget(Collider& c) {
    auto& s = *impl_;
    Remove(c);
    for (auto* list : {&s.inflight, &s.departures})
        for (PendingEvent& e : *list) {
            if (e.a == &c) e.a = nullptr;
            if (e.b == &c) e.b = nullptr;
        }
}

void PhysicsWorld::Add(Rigidbody& b) {
    auto& s = *impl_;
    if (b.slot_ >= 0) return;
    if (b.id_ == 0) b.id_ = s.nextBodyId++;
    auto it = std::lower_bound(s.bodies.begin(), s.bodies.end(), &b,
                               [](const Rigidbody* x, const Rigidbody* y) { return x->id_ < y->id_; });
    s.bodies.insert(it, &b);
    for (size_t i = 0; i < s.bodies.size(); ++i)
        s.bodies[i]->slot_ = static_cast<int32_t>(i);
    const GameObject* o = &b.Object();
    auto at = std::lower_bound(s.bodyByObject.begin(), s.bodyByObject.end(), o,
                               [](const auto& e, const GameObject* k) { return std::less<>()(e.first, k); });
    // A second body on one object is ignored, as the first one moves the object already.
    if (at == s.bodyByObject.end() || at->first != o) s.bodyByObject.insert(at, {o, &b});
    b.hasLastPosition_ = false;
    ++s.bodiesVersion;
}

void PhysicsWorld::Remove(Rigidbody& b) {
    auto& s = *impl_;
    if (b.slot_ < 0) return;
    s.bodies.erase(s.bodies.begin() + b.slot_);
    for (size_t i = 0; i < s.bodies.size(); ++i)
        s.bodies[i]->slot_ = static_cast<int32_t>(i);
    b.slot_ = -1;
    std::erase_if(s.bodyByObject, [&](const auto& e) { return e.second == &b; });
    for (Collider* c : s.colliders)
        if (c->body_ == &b) c->body_ = s.FindBody(c->Object());
    b.hasLastPosition_ = false;
    b.grounded_ = false;
    ++s.bodiesVersion;
}

Rigidbody* PhysicsWorldState::FindBody(const GameObject& object) const {
    if (bodyByObject.empty()) return nullptr;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        auto it =
            std::lower_bound(bodyByObject.begin(), bodyByObject.end(), o,
                             [](const auto& e, const GameObject* k) { return std::less<>()(e.first, k); });
        if (it != bodyByObject.end() && it->first == o) return it->second;
    }
    return nullptr;
}

// ---- the step ---------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    auto& s = *impl_;
    if (!(dt > 0.0f) || !std::isfinite(dt) || s.delivering) return;
    s.SyncAll(true);
    s.Classify();
    s.MoveBodies(dt);
    s.FindTriggerPairs();
    s.QueueStepEvents();
    s.Deliver();
}

void PhysicsWorldState::RetireDestroyed() {
    std::vector<Collider*> gone;
    for (Collider* c : colliders)
        if (c->IsDestroyed()) gone.push_back(c);
    for (Collider* c : gone)
        world.Remove(*c);
}

void PhysicsWorldState::FrameEnd() {
    // Destruction requested this frame takes effect now, while the colliders still exist, so their
    // partners hear the exit before the memory goes.
    RetireDestroyed();
    if (departures.empty() || delivering) return;
    Deliver();
}

void PhysicsWorldState::SyncAll(bool retire) {
    gone.clear();
    for (Collider* c : colliders) {
        if (retire && c->IsDestroyed()) {
            gone.push_back(c);
            continue;
        }
        Sync(*c);
    }
    // Destruction requested since the last step takes effect now (see FrameEnd).
    for (Collider* c : gone)
        world.Remove(*c);
    fresh.clear();
}

void PhysicsWorldState::Sync(Collider& c) {
    const GameObject& o = c.Object();
    Collider::SyncState& k = c.sync_;
    // Static scenery is the most and rarely moves: its object's own transform version (which
    // moves with its local values, any ancestor's and a new parent) and the collider's own values
    // settle it without reading the chain above.
    if (k.isStatic && k.valid && k.bodies == bodiesVersion && o.TransformVersion() == k.objectVersion &&
        c.isTrigger == k.trigger && c.Layer() == k.layer && c.Inputs() == k.inputs)
        return;
    // An object's world transform is made of its parent's and its own local values, and a new
    // parent anywhere up the chain moves the parent's transform version: so the parent, its
    // version and the local values tell whether the collider moved, without working out the
    // object's own world matrix.
    const GameObject* parent = o.Parent();
    const Handle parentHandle = parent ? parent->GetHandle() : Handle{};
    const uint64_t parentVersion = parent ? parent->TransformVersion() : 0;
    const bool parentSame = k.valid && k.parent == parentHandle && k.parentVersion == parentVersion;
    // The attachment depends on the chain of parents and on which bodies are switched on.
    if (!parentSame || k.bodies != bodiesVersion) {
        Rigidbody* body = FindBody(o);
        if (body != c.body_) layoutChanged = true;
        c.body_ = body;
        k.bodies = bodiesVersion;
    }
    const bool kinematic = c.body_ && c.body_->isKinematic;
    if (c.isTrigger != k.trigger || kinematic != k.kinematic || c.Layer() != k.layer) {
        k.trigger = c.isTrigger;
        k.kinematic = kinematic;
        k.layer = c.Layer();
        layoutChanged = true;
    }

    // The shape: only for a collider that moved (or whose own values changed) since it was made.
    const glm::vec3& position = o.LocalPosition();
    const glm::quat& rotation = o.LocalRotation();
    const glm::vec3& scale = o.LocalScale();
    const Collider::ShapeInputs inputs = c.Inputs();
    const bool inputsSame = inputs == k.inputs;
    const bool turnedOrScaled = !parentSame || rotation != k.rotation || scale != k.localScale;
    if (!turnedOrScaled && position == k.position && inputsSame) {
        RecordObjectVersion(c);
        return;
    }
    geom::Frame& f = k.frame;
    k.position = position;
    if (!turnedOrScaled) {
        // Moved within an unchanged parent: the axes and sizes are those found last time, and so
        // are the parent and the local rotation and scale. A root's origin is its position;
        // otherwise it is the parent's matrix applied to the position, summed as the matrix
        // product that makes the object's world matrix sums it.
        if (!parent) {
            f.origin = position;
        } else {
            const glm::vec3* pm = k.parentMatrix;
            f.origin = pm[0] * position.x + pm[1] * position.y + pm[2] * position.z + pm[3];
        }
    } else {
        // The parent's matrix is kept for the moves within it that follow. A root's placement
        // needs no matrix chain.
        if (parent) {
            const glm::mat4 pm = parent->LocalToWorld();
            for (int i = 0; i < 4; ++i)
                k.parentMatrix[i] = glm::vec3(pm[i]);
            f = geom::DecomposeFrame(o.LocalToWorld());
        } else {
            f = geom::FrameFromParts(position, rotation, scale);
        }
        k.valid = true;
        k.parent = parentHandle;
        k.parentVersion = parentVersion;
        k.rotation = rotation;
        k.localScale = scale;
    }
    if (k.isStatic) {
        const WorldShape shape = c.ComputeShape(f);
        if (!geom::SameShape(shape, c.shape_)) staticsMoved = true;
        c.shape_ = shape;
    } else if (!turnedOrScaled && inputsSame) {
        // Only the origin changed: the shape keeps its axes and sizes and moves along.
        c.MoveShape(f, c.shape_);
    } else {
        c.shape_ = c.ComputeShape(f);
    }
    k.inputs = inputs;
    RecordObjectVersion(c);
}

void PhysicsWorldState::RecordObjectVersion(Collider& c) {
    // Reading the version brings the object's world values up to date, so any change after this
    // moves it.
    if (c.sync_.isStatic) c.sync_.objectVersion = c.Object().TransformVersion();
}

void PhysicsWorldState::SyncFresh() {
    for (const Handle h : fresh)
        if (auto* c = dynamic_cast<Collider*>(engine.Resolve(h)); c && c->slot_ >= 0) {
            c->shape_ = c->CurrentShape();
            c->sync_.valid = false;
        }
    fresh.clear();
}

void PhysicsWorldState::Classify() {
    if (layoutSetVersion != world.ColliderSetVersion() || layoutBodiesVersion != bodiesVersion)
        layoutChanged = true;
    if (layoutChanged) {
        layoutChanged = false;
        layoutSetVersion = world.ColliderSetVersion();
        layoutBodiesVersion = bodiesVersion;
        staticsMoved = true;
        movingRefile = true;
        statics.clear();
        moving.clear();
        kinematicSolids.clear();
        bodyColliders.assign(bodies.size(), {});
        for (Collider* c : colliders) {
            const Proxy p{c, c->body_, &c->Object(), c->Layer(), c->isTrigger};
            c->sync_.isStatic = !p.trigger && !p.body;
            if (c->sync_.isStatic)
                statics.push_back(p);
            else
                moving.push_back(p);
            if (p.body) {
                bodyColliders[static_cast<size_t>(p.body->slot_)].push_back(c);
                if (!p.trigger && p.body->isKinematic) kinematicSolids.push_back(p);
            }
        }
        auto byId = [](const Proxy& x, const Proxy& y) { return x.collider->Id() < y.collider->Id(); };
        std::sort(statics.begin(), statics.end(), byId);
        std::sort(kinematicSolids.begin(), kinematicSolids.end(), byId);
    }
    if (!staticsMoved) return;
    staticsMoved = false;
    boundsScratch.clear();
    for (const Proxy& p : statics)
        boundsScratch.push_back(p.collider->Bounds());
    staticGrid.Build(boundsScratch, world.settings.cellSize);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll(false);
}

// ---- queries ----------------------------------------------------------------------------------

namespace {
bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& dir) {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len) || !geom::IsFinite(origin) || !(maxDistance >= 0.0f))
        return false;
    dir = direction / len;
    return true;
}
} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, uint32_t layerMask,
                                                bool includeTriggers) const {
    glm::vec3 dir;
    if (!PrepareRay(origin, direction, maxDistance, dir)) return std::nullopt;
    impl_->SyncFresh();
    std::optional<RaycastHit> best;
    for (Collider* c : impl_->colliders) {
        if (c->IsDestroyed() || !(layerMask & LayerBit(c->Layer())) || (c->isTrigger && !includeTriggers))
            continue;
        if (!geom::RayHitsAabb(c->Bounds(), origin, dir, maxDistance)) continue;
        const auto hit = geom::RaycastShape(c->Shape(), origin, dir, maxDistance);
        if (!hit) continue;
        if (best && (hit->distance > best->distance ||
                     (hit->distance == best->distance && c->Id() > best->collider->Id())))
            continue;
        best = RaycastHit{origin + dir * hit->distance, hit->normal, hit->distance, c};
    }
    return best;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                bool includeTriggers) const {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, includeTriggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, uint32_t layerMask,
                                                 bool includeTriggers) const {
    std::vector<RaycastHit> hits;
    glm::vec3 dir;
    if (!PrepareRay(origin, direction, maxDistance, dir)) return hits;
    impl_->SyncFresh();
    for (Collider* c : impl_->colliders) {
        if (c->IsDestroyed() || !(layerMask & LayerBit(c->Layer())) || (c->isTrigger && !includeTriggers))
            continue;
        if (!geom::RayHitsAabb(c->Bounds(), origin, dir, maxDistance)) continue;
        if (const auto hit = geom::RaycastShape(c->Shape(), origin, dir, maxDistance))
            hits.push_back({origin + dir * hit->distance, hit->normal, hit->distance, c});
    }
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->Id() < b.collider->Id();
    });
    return hits;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto& m = impl_->ignoreLayers;
    if (ignore) {
        m[a] |= LayerBit(b);
        m[b] |= LayerBit(a);
    } else {
        m[a] &= ~LayerBit(b);
        m[b] &= ~LayerBit(a);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return impl_->LayersCollide(a, b);
}

std::vector<Collider*> PhysicsWorld::Colliders() const {
    std::vector<Collider*> out(impl_->colliders.begin(), impl_->colliders.end());
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->Id() < b->Id(); });
    return out;
}

std::vector<Collider*> PhysicsWorld::WalkableColliders() const {
    std::vector<Collider*> out = Colliders();
    std::erase_if(out, [](Collider* c) { return !c->walkable || c->IsDestroyed(); });
    return out;
}

size_t PhysicsWorld::TriggerContactCount() const {
    return impl_->triggers.size();
}

size_t PhysicsWorld::CollisionContactCount() const {
    return impl_->collisions.size();
}

uint64_t PhysicsWorld::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    auto mixVec = [&](const glm::vec3& v) {
        const float f[3] = {v.x, v.y, v.z};
        mix(f, sizeof f);
    };
    for (const Rigidbody* b : impl_->bodies) {
        const uint32_t id = b->Id();
        mix(&id, sizeof id);
        mixVec(b->Object().Position());
        mixVec(b->velocity);
        const uint8_t g = b->IsGrounded();
        mix(&g, 1);
    }
    for (const auto* list : {&impl_->triggers, &impl_->collisions}) {
        const uint64_t n = list->size();
        mix(&n, sizeof n);
        for (const Contact& c : *list)
            mix(&c.key, sizeof c.key);
    }
    return h;
}

// ---- content ----------------------------------------------------------------------------------

void RegisterPhysicsComponents(Registry& registry) {
    registry.Register<BoxCollider>();
    registry.Register<SphereCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<Rigidbody>();
}

} // namespace eng
