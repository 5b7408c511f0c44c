// Navigation for one engine (engine.State<NavSystem>()): builds a navmesh with Recast from
// walkable geometry, answers Detour queries (nearest point, paths), and moves every enabled
// NavAgent once per frame in the Animate phase. The scene's navmesh follows its live NavSurface
// components and is rebuilt when they change. Depends on engine/core and Recast/Detour; see
// docs/navigation.md for the rules.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/nav/NavTypes.h"

namespace eng {

class Engine;
class NavAgent;

class NavSystem {
public:
    explicit NavSystem(Engine& engine);
    ~NavSystem();
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // Builds from exactly these sources. Scene changes no longer rebuild the mesh until
    // BuildFromScene is called.
    const NavBuildResult& Build(const std::vector<NavSource>& sources, const NavBuildSettings& settings = {});
    // Builds from every live NavSurface plus the source providers, with Settings(), and goes back
    // to following the scene. Runs by itself at frame start (or before a query) after a change.
    const NavBuildResult& BuildFromScene();
    // Settings for scene builds; changing them rebuilds the scene's mesh.
    void SetSettings(const NavBuildSettings& settings);
    const NavBuildSettings& Settings() const;
    const NavBuildResult& LastBuild() const;
    uint64_t BuildCount() const; // builds so far, failed ones included

    // More geometry for scene builds (the walkable colliders, for instance). `changed`, when
    // given, is asked before every build decision (frame start, queries, the agent step) and says
    // whether the provider's geometry changed since it was last asked; a change rebuilds the mesh
    // at that point, so a scene's first frame builds once.
    using SourceProvider = std::function<void(std::vector<NavSource>&)>;
    using ChangeProbe = std::function<bool()>;
    int AddSourceProvider(SourceProvider provider, ChangeProbe changed = {});
    void RemoveSourceProvider(int id);
    // The scene's walkable geometry changed (surfaces call this when shown or hidden).
    void MarkSceneChanged();
    // Scene builds keep their meshes in this folder, keyed by their sources and settings, and
    // load an unchanged scene's mesh from it instead of building it. A file that is damaged,
    // stale or not ours is ignored (with a message) and replaced. Empty (the default): no cache.
    void SetCacheDirectory(std::filesystem::path directory);

    bool HasNavMesh();

    // The nearest mesh point within `maxDistance` of `point` (straight-line distance).
    std::optional<NavHit> SamplePosition(const glm::vec3& point, float maxDistance);
    // A path between the mesh points nearest `from` and `to` (within the query extents the mesh
    // was built with). Partial when `to` cannot be reached: it then ends at the reachable point
    // nearest `to`. Invalid when either end is off the mesh.
    NavPath CalculatePath(const glm::vec3& from, const glm::vec3& to);
    // The point nearest `point` within the query extents.
    std::optional<glm::vec3> MapToMesh(const glm::vec3& point);
    // Slides from `from` towards `to` along the mesh, stopping at its edges.
    std::optional<glm::vec3> MoveAlongSurface(const glm::vec3& from, const glm::vec3& to);

    // Agents register themselves while enabled; they move in registration order.
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    size_t AgentCount() const;
    // One movement step of every agent (the frame's Animate phase calls it): path requests are
    // served first come, first served, at most MaxPathSearchesPerStep() of them; the rest wait in
    // the queue for the next steps.
    void StepAgents(float dt);
    // 0 or less: every waiting request is served in the next step.
    void SetMaxPathSearchesPerStep(int count);
    int MaxPathSearchesPerStep() const;
    // Path requests waiting for a step (those of agents disabled since are dropped when reached).
    size_t QueuedPathRequests() const;

private:
    friend class NavAgent;
    struct Impl;
    void QueuePath(NavAgent& agent);
    void ServePathRequests();
    void EnsureCurrent();
    bool PollProviders();
    const NavBuildResult& Install(const std::vector<NavSource>& sources, const NavBuildSettings& settings,
                                  bool useCache);
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
