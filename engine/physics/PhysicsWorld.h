// The physics world of one engine (engine.State<PhysicsWorld>()). Colliders and bodies register
// themselves when switched on. Each physics step moves the bodies, finds trigger overlaps and body
// contacts through a broadphase grid, and delivers enter, stay and exit once everything has moved.
// It also answers ray casts. The rules are written down in docs/physics.md.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Shapes.h"

namespace eng {

class Engine;
class Collider;
class Rigidbody;
class Registry;
struct PhysicsWorldState;

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float cellSize = 4.0f;         // broadphase grid cell, world units along x and z
    float teleportDistance = 2.0f; // a body moved further than this by code in one step is placed
    float slopeLimit = 50.0f;      // degrees; steeper surfaces are walls to a body
    int maxSubSteps = 64;          // per body and step; bounds the speed that cannot tunnel
    int solverIterations = 4;      // push-out passes per sub-step
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsSettings settings;

    // The nearest hit along the ray within `maxDistance` among colliders on `layerMask`; triggers
    // only when asked. Colliders are where the last step (or their switching on) left them.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask = kAllLayers,
                                      bool includeTriggers = false) const;
    // Every hit, nearest first (equal distances in collider id order).
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;

    // Layers whose colliders neither report overlaps to each other nor block each other's bodies.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool LayersCollide(int a, int b) const;

    // Reads every collider's transform now, for a query that must see code moves of this frame.
    void SyncTransforms();
    // Switched-on colliders marked walkable, in id order (the navigation mesh's input).
    std::vector<Collider*> WalkableColliders() const;
    // Grows whenever a collider joins or leaves the world, so watchers need not compare lists.
    uint64_t ColliderSetVersion() const { return colliderSetVersion_; }
    // Switched-on colliders, in id order.
    std::vector<Collider*> Colliders() const;
    size_t TriggerContactCount() const;
    size_t CollisionContactCount() const;
    // A hash of the bodies' positions and velocities and of the current contacts, for replay tests.
    uint64_t StateHash() const;

    // One physics step of `dt` seconds. The engine runs it in its physics phase; call it directly
    // only where no engine frame runs (benchmarks).
    void Step(float dt);

    // Registration, by colliders and bodies as they are switched on and off or destroyed.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Forget(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

private:
    std::unique_ptr<PhysicsWorldState> impl_;
    uint64_t colliderSetVersion_ = 0;
};

// Makes the physics components known to content by name: "BoxCollider", "SphereCollider",
// "CapsuleCollider", "Rigidbody".
void RegisterPhysicsComponents(Registry& registry);

} // namespace eng
