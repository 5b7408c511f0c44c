/*
 * Holds one Detour navmesh with the query object over it, answers position and path queries from
 * them and moves the agents. A change to the scene only sets a dirty flag; EnsureCurrent turns it
 * into a rebuild at frame start, at the start of a query or at the start of the agent step. Both
 * ways of building end in Install, which replaces mesh and query as a pair and raises the build
 * number. Queries first map their points to polygons through Impl::Nearest. StepAgents prepares
 * the agents, serves a limited share of the path queue and then walks them.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavSurface.h"

namespace eng {

namespace {

// Sizes of the stack buffers in CalculatePath; a route that outgrows either one is cut short and
// reported as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
constexpr int kMaxSearchNodes = 4096;
// Searches per agent step. A search on a world-sized mesh costs a few microseconds; this many keep
// the frame in which 200 agents all ask at once within a third of a millisecond.
constexpr int kDefaultPathSearchesPerStep = 32;

// Detour allocates these objects with its own allocator, so they must go back through its free
// functions, not through delete.
struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

struct NavSystem::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;
    // Kept exactly as the caller gave them; Install derives the cleaned copy in meshSettings,
    // which the queries use.
    NavBuildSettings sceneSettings;
    NavBuildSettings meshSettings; // the settings the current mesh was built with
    NavBuildResult last;
    // Also serves as the mesh's generation: StepAgents passes it to each agent's Prepare.
    uint64_t builds = 0;
    // False after Build with explicit sources; EnsureCurrent then leaves the mesh alone, however
    // often the scene is marked changed.
    bool followScene = true;
    bool sceneDirty = false;
    bool building = false;

    struct Provider {
        int id;
        SourceProvider fn;
        ChangeProbe changed;
    };
    std::vector<Provider> providers;
    int nextProviderId = 1;

    // Handles, not pointers: an agent that is gone resolves to null and is weeded out in
    // StepAgents. The order is the order of movement.
    std::vector<Handle> agents;
    std::vector<NavAgent*> stepping; // this step's live agents, reused
    std::deque<Handle> pathQueue;    // agents waiting for a path, first come first served
    int maxPathSearches = kDefaultPathSearchesPerStep;
    nav_detail::NavMeshCache cache;

    // Declared before query so that it is destroyed after it: the query keeps a plain pointer to
    // this mesh.
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;

    // The polygon nearest `p` inside the box of half size `extents`, and the point on it.
    bool Nearest(const glm::vec3& p, const glm::vec3& extents, dtPolyRef& ref, glm::vec3& out) const {
        // Detour reports success even when the box holds no polygon, so a zero ref is the real
        // sign of a miss. On false, `out` may be unset and must not be read.
        ref = 0;
        if (!query || !Finite(p)) return false;
        const dtStatus st = query->findNearestPoly(&p.x, &extents.x, &filter, &ref, &out.x);
        return dtStatusSucceed(st) && ref != 0;
    }
};

NavSystem::NavSystem(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    // Geometry that changed during the last frame (a scene load, an unload, a surface shown) is
    // rebuilt once, before this frame's starts, physics and updates.
    engine.AddPhaseHook(Phase::FrameStart, "nav.rebuild", hook_order::kNavRebuild,
                        [this](float) { EnsureCurrent(); });
    // Agents move after the frame's updates, timed calls and routines, so what those asked for
    // this frame is resolved and walked before the late hooks read positions.
    engine.AddPhaseHook(Phase::Animate, "nav.agents", hook_order::kNavAgents,
                        [this](float dt) { StepAgents(dt); });
}

// Defaulted here because Impl is complete only in this file, and unique_ptr needs the complete
// type to delete it.
NavSystem::~NavSystem() = default;

const NavBuildResult& NavSystem::Build(const std::vector<NavSource>& sources,
                                       const NavBuildSettings& settings) {
    // Marks made later still set sceneDirty, but nothing acts on them until BuildFromScene turns
    // following on again.
    impl_->followScene = false;
    impl_->sceneDirty = false;
    return Install(sources, settings, false);
}

const NavBuildResult& NavSystem::BuildFromScene() {
    PollProviders(); // what they report now is in this build
    std::vector<NavSource> sources;
    for (NavSurface* s : impl_->engine.FindObjectsOfType<NavSurface>())
        if (s->IsActiveAndEnabled()) sources.push_back(s->WorldSource());
    const auto providers = impl_->providers; // a provider may add or remove providers
    for (const auto& p : providers)
        p.fn(sources);
    impl_->followScene = true;
    impl_->sceneDirty = false;
    return Install(sources, impl_->sceneSettings, true);
}

// The old mesh goes first, so a failed build leaves no mesh rather than an outdated one. The
// returned reference is to the shared last result, which the next build overwrites.
const NavBuildResult& NavSystem::Install(const std::vector<NavSource>& sources,
                                         const NavBuildSettings& settings, bool useCache) {
    impl_->building = true;
    ++impl_->builds;
    impl_->mesh.reset();
    impl_->query.reset();
    std::vector<std::string> ignored;
    impl_->meshSettings = nav_detail::SanitizeSettings(settings, ignored);
    nav_detail::NavMeshData data;
    std::vector<std::string> cacheMessages;
    // With no sources the cache is neither read nor written, and the key stays an unused 0.
    const bool cached = useCache && impl_->cache.Enabled() && !sources.empty();
    const uint64_t key = cached ? nav_detail::NavCacheKey(sources, settings) : 0;
    if (cached) {
        if (auto hit = impl_->cache.Read(key, cacheMessages)) {
            data = std::move(hit->data);
            impl_->last = std::move(hit->result);
        }
    }
    // Reached with empty data when the cache is off or had no usable file; a hit skips the build
    // and the write.
    if (!data) {
        data = nav_detail::BuildNavMeshData(sources, settings, impl_->last);
        // Must run before Release below, while data still owns the bytes. The cache messages join
        // the result only afterwards, so they are not part of what is passed for storing.
        if (cached && data) impl_->cache.Write(key, data.Bytes(), data.Size(), impl_->last, cacheMessages);
    }
    impl_->last.messages.insert(impl_->last.messages.end(), cacheMessages.begin(), cacheMessages.end());
    if (data) {
        const int size = data.Size();
        unsigned char* raw = data.Release();
        std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
        std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
        // DT_TILE_FREE_DATA hands the tile to the mesh, but only if init succeeds. On failure, or
        // with no mesh at all, the buffer is still ours and is freed here.
        if (!mesh || dtStatusFailed(mesh->init(raw, size, DT_TILE_FREE_DATA))) {
            dtFree(raw);
            impl_->last.ok = false;
            impl_->last.messages.push_back("nav build: Detour could not load the mesh");
        } else if (!query || dtStatusFailed(query->init(mesh.get(), kMaxSearchNodes))) {
            // The mesh owns the tile by now and frees it when the local pointer goes out of scope;
            // a dtFree here would free it twice.
            impl_->last.ok = false;
            impl_->last.messages.push_back("nav build: Detour could not create a query");
        } else {
            // Published only when both are ready, so either both are set or neither is. HasNavMesh
            // can therefore test the mesh alone and Nearest the query alone.
            impl_->mesh = std::move(mesh);
            impl_->query = std::move(query);
        }
    }
    // An empty scene (a menu, the loader) simply has no mesh; anything else worth saying is said.
    if (!sources.empty())
        for (const std::string& m : impl_->last.messages)
            std::fprintf(stderr, "%s\n", m.c_str());
    impl_->building = false;
    return impl_->last;
}

// Takes effect at the next scene build; the current mesh keeps answering with the extents it was
// built with.
void NavSystem::SetSettings(const NavBuildSettings& settings) {
    impl_->sceneSettings = settings;
    MarkSceneChanged();
}

const NavBuildSettings& NavSystem::Settings() const {
    return impl_->sceneSettings;
}

const NavBuildResult& NavSystem::LastBuild() const {
    return impl_->last;
}

uint64_t NavSystem::BuildCount() const {
    return impl_->builds;
}

int NavSystem::AddSourceProvider(SourceProvider provider, ChangeProbe changed) {
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer provider.
    const int id = impl_->nextProviderId++;
    impl_->providers.push_back({id, std::move(provider), std::move(changed)});
    MarkSceneChanged();
    return id;
}

void NavSystem::RemoveSourceProvider(int id) {
    auto& p = impl_->providers;
    const auto it = std::remove_if(p.begin(), p.end(), [id](const auto& x) { return x.id == id; });
    // An unknown id changes no geometry, so it must not cost a rebuild.
    if (it == p.end()) return;
    p.erase(it, p.end());
    MarkSceneChanged();
}

void NavSystem::MarkSceneChanged() {
    // Only a flag, so many changes within a frame lead to a single build.
    impl_->sceneDirty = true;
}

void NavSystem::SetCacheDirectory(std::filesystem::path directory) {
    impl_->cache.SetDirectory(std::move(directory));
}

// Goes by index and copies each probe before calling it, so a probe that adds or removes providers
// cannot destroy the function being run. A provider without a probe counts as unchanged.
bool NavSystem::PollProviders() {
    bool changed = false;
    // Every probe is asked, so each one's idea of what it last reported stays current.
    for (size_t i = 0; i < impl_->providers.size(); ++i)
        if (const ChangeProbe probe = impl_->providers[i].changed; probe && probe()) changed = true;
    return changed;
}

void NavSystem::EnsureCurrent() {
    // While an explicit mesh is in use the probes are not asked at all; the building flag keeps a
    // call made during Install from starting another build.
    if (!impl_->followScene || impl_->building) return;
    if (PollProviders()) impl_->sceneDirty = true;
    if (impl_->sceneDirty) BuildFromScene();
}

bool NavSystem::HasNavMesh() {
    EnsureCurrent();
    return impl_->mesh != nullptr;
}

std::optional<NavHit> NavSystem::SamplePosition(const glm::vec3& point, float maxDistance) {
    EnsureCurrent();
    if (!std::isfinite(maxDistance) || maxDistance < 0.0f) return std::nullopt;
    // The floor keeps the search box from being empty when maxDistance is 0.
    const glm::vec3 extents(std::max(maxDistance, 1e-4f));
    dtPolyRef ref;
    glm::vec3 nearest;
    if (!impl_->Nearest(point, extents, ref, nearest)) return std::nullopt;
    const float d = glm::distance(point, nearest);
    // The box reaches further at its corners than maxDistance: with 1, a point off by 0.9 in both
    // x and z is inside the box but about 1.27 away, and is refused here.
    if (d > maxDistance) return std::nullopt;
    return NavHit{nearest, d};
}

std::optional<glm::vec3> NavSystem::MapToMesh(const glm::vec3& point) {
    EnsureCurrent();
    dtPolyRef ref;
    glm::vec3 nearest;
    // Unlike SamplePosition, the box alone decides; there is no distance test afterwards.
    if (!impl_->Nearest(point, impl_->meshSettings.queryExtents, ref, nearest)) return std::nullopt;
    return nearest;
}

NavPath NavSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to) {
    EnsureCurrent();
    // Starts out Invalid with no corners, which is what each early return below hands back.
    NavPath path;
    const glm::vec3& ext = impl_->meshSettings.queryExtents;
    dtPolyRef startRef, endRef;
    glm::vec3 start, end;
    if (!impl_->Nearest(from, ext, startRef, start) || !impl_->Nearest(to, ext, endRef, end)) return path;

    // Not null here, since Nearest succeeded for both ends.
    const dtNavMeshQuery& q = *impl_->query;
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus st =
        q.findPath(startRef, endRef, &start.x, &end.x, &impl_->filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(st) || polyCount == 0) return path;
    // The second test also catches a route of more than kMaxPathPolys polygons: Detour keeps its
    // first part, so the last polygon is not the goal's.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef;
    if (partial) {
        // Walk to the reachable point nearest the goal.
        glm::vec3 closest;
        if (dtStatusSucceed(q.closestPointOnPoly(polys[polyCount - 1], &end.x, &closest.x, nullptr)))
            end = closest;
    }

    float points[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int count = 0;
    const dtStatus sst =
        q.findStraightPath(&start.x, &end.x, polys, polyCount, points, flags, refs, &count, kMaxCorners);
    if (dtStatusFailed(sst) || count == 0) return path;
    // With the corner buffer full the path may stop before the end, so it cannot be called
    // complete.
    if (dtStatusDetail(sst, DT_BUFFER_TOO_SMALL)) partial = true;
    path.corners.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        glm::vec3 c(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
        // Turning points come at polygon-outline height; the detail mesh knows the surface.
        if (i > 0 && i + 1 < count && refs[i] != 0) {
            // With 4 corners this runs for 1 and 2; the first and last already lie on the surface.
            // Only the height is taken, so the turn stays where it was in x and z.
            glm::vec3 onSurface;
            if (dtStatusSucceed(q.closestPointOnPoly(refs[i], &c.x, &onSurface.x, nullptr)))
                c.y = onSurface.y;
        }
        path.corners.push_back(c);
    }
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

std::optional<glm::vec3> NavSystem::MoveAlongSurface(const glm::vec3& from, const glm::vec3& to) {
    EnsureCurrent();
    dtPolyRef ref;
    glm::vec3 start;
    // Nearest checks only `from`, so the target needs its own test before it reaches Detour.
    if (!impl_->Nearest(from, impl_->meshSettings.queryExtents, ref, start) || !Finite(to))
        return std::nullopt;
    constexpr int kMaxVisited = 64;
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    glm::vec3 result;
    const dtNavMeshQuery& q = *impl_->query;
    if (dtStatusFailed(q.moveAlongSurface(ref, &start.x, &to.x, &impl_->filter, &result.x, visited,
                                          &visitedCount, kMaxVisited)) ||
        visitedCount == 0)
        return std::nullopt;
    // The slide keeps the start height; put the result back on the surface.
    glm::vec3 onSurface;
    // The last polygon visited is taken as the one the slide ended on, so its surface gives the
    // height.
    if (dtStatusSucceed(q.closestPointOnPoly(visited[visitedCount - 1], &result.x, &onSurface.x, nullptr)))
        result.y = onSurface.y;
    return result;
}

void NavSystem::AddAgent(NavAgent& agent) {
    const Handle h = agent.GetHandle();
    // Adding an agent twice keeps its first place in the order.
    if (std::find(impl_->agents.begin(), impl_->agents.end(), h) == impl_->agents.end())
        impl_->agents.push_back(h);
}

void NavSystem::RemoveAgent(NavAgent& agent) {
    const Handle h = agent.GetHandle();
    auto& a = impl_->agents;
    // A request still in pathQueue is left there; ServePathRequests discards it if the agent is
    // gone or disabled when its turn comes.
    a.erase(std::remove(a.begin(), a.end(), h), a.end());
}

size_t NavSystem::AgentCount() const {
    return impl_->agents.size();
}

void NavSystem::SetMaxPathSearchesPerStep(int count) {
    impl_->maxPathSearches = count;
}

int NavSystem::MaxPathSearchesPerStep() const {
    return impl_->maxPathSearches;
}

size_t NavSystem::QueuedPathRequests() const {
    return impl_->pathQueue.size();
}

void NavSystem::QueuePath(NavAgent& agent) {
    // Does not look for an earlier entry; queued_, cleared when the entry is popped, is the mark
    // of an agent already waiting.
    impl_->pathQueue.push_back(agent.GetHandle());
}

void NavSystem::ServePathRequests() {
    int budget = impl_->maxPathSearches > 0 ? impl_->maxPathSearches : std::numeric_limits<int>::max();
    auto& queue = impl_->pathQueue;
    while (budget > 0 && !queue.empty()) {
        const Handle h = queue.front();
        queue.pop_front();
        // The downcast holds because only QueuePath fills this queue, and it takes a NavAgent.
        auto* agent = static_cast<NavAgent*>(static_cast<Component*>(impl_->engine.Resolve(h)));
        if (!agent) continue;
        // Cleared before the checks, so an agent whose request is dropped is not left marked as
        // waiting.
        agent->queued_ = false;
        // Dropped, reset or disabled since it asked, or off the mesh (it asks again once placed).
        if (!agent->pending_ || !agent->placed_ || !agent->IsActiveAndEnabled()) continue;
        agent->ResolvePath(*this);
        // Only searches use up the budget. With a limit of 32 and 40 waiting, of which 3 near the
        // front are dropped, 35 entries leave the queue and 5 remain.
        --budget;
    }
}

void NavSystem::StepAgents(float dt) {
    EnsureCurrent();
    // Read after EnsureCurrent, so all agents are prepared against the number of the mesh now in
    // place.
    const uint64_t build = impl_->builds;
    auto& live = impl_->stepping;
    live.clear();
    bool stale = false;
    for (Handle h : impl_->agents) {
        auto* agent = static_cast<NavAgent*>(static_cast<Component*>(impl_->engine.Resolve(h)));
        if (!agent) {
            // Only noted here: erasing inside the loop would invalidate its iterators.
            stale = true;
            continue;
        }
        live.push_back(agent);
    }
    if (stale) {
        auto& a = impl_->agents;
        a.erase(std::remove_if(a.begin(), a.end(), [&](Handle h) { return !impl_->engine.Resolve(h); }),
                a.end());
    }
    // Nothing here runs component code, so the agents found above stay alive to the end.
    for (NavAgent* agent : live)
        agent->Prepare(*this, build);
    // Sits between the two passes so that a path found now can be walked in this same step.
    ServePathRequests();
    for (NavAgent* agent : live)
        agent->Walk(dt);
    // Drops the raw pointers, which may not outlive the step, but keeps the capacity for the next
    // one.
    live.clear();
}

} // namespace eng
