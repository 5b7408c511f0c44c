// Private to engine/physics: the state behind PhysicsWorld, shared by the files that implement
// registration and queries (PhysicsWorld.cpp), contacts and their delivery (Triggers.cpp) and body
// motion (BodySolver.cpp).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

enum class ContactEvent : uint8_t { Enter, Stay, Exit };

// A current overlap (trigger) or touch (collision) of two colliders, a.Id() < b.Id().
struct Contact {
    uint64_t key;
    Collider* a;
    Collider* b;
    uint8_t told; // bit 0: a's side heard the enter, bit 1: b's side
};

// A message waiting for delivery. For exits, `sides` says which sides still hear it and a or b is
// cleared when that collider is destroyed before delivery.
struct PendingEvent {
    ContactEvent kind;
    bool trigger;
    uint64_t key;
    Collider* a;
    Collider* b;
    uint8_t sides;
    uint32_t hint = 0; // enter and stay: where the contact was when queued
};

// A collider as one step sees it.
struct Proxy {
    Collider* collider;
    Rigidbody* body;
    const GameObject* object;
    int layer;
    bool trigger;
};

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

struct PhysicsWorldState {
    explicit PhysicsWorldState(Engine& e, PhysicsWorld& w) : engine(e), world(w) {}

    Engine& engine;
    PhysicsWorld& world;
    std::vector<Collider*> colliders; // registered; Collider::slot_ is the index
    std::vector<Rigidbody*> bodies;   // registered, in id order
    std::vector<std::pair<const GameObject*, Rigidbody*>> bodyByObject; // sorted by object address
    uint32_t nextColliderId = 1;
    uint32_t nextBodyId = 1;
    uint32_t ignoreLayers[32] = {};
    // Whether colliders on layers `a` and `b` meet; a layer outside 0..31 meets every layer. Inline,
    // as pairing asks it for every candidate pair.
    bool LayersCollide(int a, int b) const {
        if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
        return (ignoreLayers[a] & LayerBit(b)) == 0;
    }

    // Switched on since the last sync: queries read their shapes afresh, so a collider set up
    // right after it was added is seen as set up.
    std::vector<Handle> fresh;

    std::vector<Contact> triggers;        // sorted by key
    std::vector<Contact> collisions;      // sorted by key
    std::vector<PendingEvent> departures; // exits owed to the partners of colliders that left
    std::vector<PendingEvent> inflight;   // being delivered
    bool delivering = false;

    // Per-step scratch, kept to reuse its memory.
    std::vector<Proxy> statics, moving;
    std::vector<Aabb> boundsScratch;
    std::vector<Collider*> gone;
    // The statics, moving and per-body lists are kept from step to step and rebuilt only when the
    // set of colliders or bodies, or a collider's trigger flag, body, kinematic flag or layer
    // changed; the static grid only when a static collider came, went or moved.
    uint64_t bodiesVersion = 1;
    uint64_t layoutSetVersion = UINT64_MAX;
    uint64_t layoutBodiesVersion = 0;
    bool layoutChanged = true;
    bool staticsMoved = true;
    bool movingRefile = true; // the moving list was rebuilt: its grid is built afresh
    BroadphaseGrid staticGrid, movingGrid;
    std::vector<std::pair<uint32_t, uint32_t>> pairScratch;
    std::vector<uint32_t> queryScratch;
    std::vector<Proxy> kinematicSolids;
    std::vector<std::vector<Collider*>> bodyColliders; // by body slot
    std::vector<Contact> newTriggers, newCollisions;
    std::vector<PendingEvent> enterScratch, stayScratch;

    // PhysicsWorld.cpp
    Rigidbody* FindBody(const GameObject& object) const;
    void SyncAll(bool retire);
    void Sync(Collider& c);
    void RecordObjectVersion(Collider& c);
    void SyncFresh();
    void Classify();
    void RetireDestroyed();
    void FrameEnd();

    // BodySolver.cpp
    void MoveBodies(float dt);
    // Where a kinematic body's object is now, given its attached colliders.
    static glm::vec3 KinematicPosition(const GameObject& object, const std::vector<Collider*>& attached);

    // Triggers.cpp
    bool ShouldPair(const Proxy& a, const Proxy& b) const;
    void FindTriggerPairs();
    void EndContacts(Collider& c);
    void QueueStepEvents();
    void Deliver();
    Contact* FindContact(bool trigger, uint64_t key, uint32_t hint = 0);
    void DeliverSide(size_t index, int side, Collider* self, Collider* other);
    bool StillDeliverable(size_t index, int side);
};

} // namespace eng
