// A walking figure on the navmesh. Given a destination it asks for a path (queued and resolved at
// an agent step, in the Animate phase: the next one unless many agents asked first), then moves its
// object along the path corners, speeding up and braking with `acceleration` so that it comes to
// rest within `stoppingDistance` of the end. Moves once per frame; rules and timings are in
// docs/navigation.md.
#pragma once
#include "engine/core/Component.h"
#include "engine/nav/NavTypes.h"

namespace eng {

class NavSystem;

class NavAgent : public Component {
public:
    float speed = 3.5f;          // top speed, units per second
    float acceleration = 8.0f;   // units per second squared; 0 changes speed at once
    float angularSpeed = 120.0f; // degrees per second, when updateRotation is on
    float stoppingDistance = 0.0f;
    float radius = 0.5f; // the figure's size; the mesh itself is built for the system's settings
    float height = 2.0f;
    bool updateRotation = true; // turn the object to face where it walks
    bool isStopped = false;     // brake and hold on the path without dropping it

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // False when the agent is disabled, not on a mesh, or no mesh point is near `target`.
    bool SetDestination(const glm::vec3& target);
    // The destination mapped onto the mesh; the agent's position when it has none.
    glm::vec3 Destination() const;
    // Drops the destination and the path; the agent stands.
    void ResetPath();
    // Puts the agent at the mesh point nearest `position` without walking. A destination is kept and
    // a new path to it is requested. False (and nothing moves) when no mesh point is near.
    bool Warp(const glm::vec3& position);
    // Slides the agent by `offset` along the mesh at once, keeping its destination.
    void Move(const glm::vec3& offset);

    // A request waits for its path (at most a few agent steps when many agents ask at once).
    bool PathPending() const { return pending_; }
    bool HasPath() const { return hasPath_; }
    NavPathStatus PathStatus() const { return path_.status; }
    const NavPath& Path() const { return path_; }
    // Along the path to its end: 0 without a destination, infinity while pending or without a path.
    float RemainingDistance() const;
    glm::vec3 Velocity() const { return velocity_; }
    bool IsOnNavMesh() const { return placed_; }

private:
    friend class NavSystem;
    // A search for the mesh point nearest a place: whether one was found, and where.
    struct PlaceResult {
        bool valid = false, found = false;
        uint64_t build = 0;
        glm::vec3 from{0.0f}, at{0.0f};
    };
    // An agent step in two halves around the serving of path requests: placing (and asking again
    // after a move by others or a rebuild), then walking.
    void Prepare(NavSystem& nav, uint64_t buildCount);
    void Walk(float dt);
    bool Place(NavSystem& nav, const glm::vec3& from);
    bool Settle(const PlaceResult& r); // takes a search's result as Place does
    void Request(NavSystem& nav);
    void ResolvePath(NavSystem& nav);
    void Advance(float dt);
    void Turn(float dt);
    void WriteTransform();
    float AlongPath() const;
    void Clear();
    void StandOffMesh();
    // Forgets the path and its progress and stands still (the destination is kept).
    void DropPath();

    bool placed_ = false;
    bool hasDestination_ = false;
    bool pending_ = false;
    bool hasPath_ = false;
    bool queued_ = false;  // in the nav system's queue of path requests
    bool offPath_ = false; // put somewhere the current path does not run through
    uint64_t buildSeen_ = 0;
    glm::vec3 position_{0.0f};
    glm::vec3 written_{0.0f};
    PlaceResult lastPlace_;
    glm::vec3 destination_{0.0f};
    NavPath path_;
    std::vector<float> tail_; // path length from each corner to the end
    size_t next_ = 0;         // the corner being walked to
    float along_ = 0.0f;      // current speed along the path
    glm::vec3 direction_{0.0f};
    glm::vec3 velocity_{0.0f};
    bool facing_ = false; // the last turn reached its target, facedRotation_, walking to facedCorner_
    size_t facedCorner_ = 0;
    glm::quat facedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace eng
