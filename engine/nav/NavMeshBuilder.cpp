/*
 * Turns boxes and triangle lists into one block of Detour navmesh data by way of Recast's voxel
 * grid. BuildNavMeshData corrects the settings, then Prepare checks each source and splits its
 * triangles into ground and blocking ones. These are rasterised, and boxes filled, into one flat
 * list of spans that MergeInto combines into a heightfield. Filtering, erosion, regions, contours
 * and polygons follow in that order, each step working on what the one before left. Problems
 * collect as text in the NavBuildResult, and a failed build returns empty data.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace eng {

NavSource NavSource::Box(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                         bool walkable) {
    NavSource s;
    s.kind = Kind::Box;
    s.center = center;
    s.halfExtents = halfExtents;
    s.rotation = rotation;
    s.walkable = walkable;
    return s;
}

// With walkable off, all faces land in the blocking triangles and the filled columns get
// RC_NULL_AREA, so the box offers no ground of its own.
NavSource NavSource::Obstacle(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& rotation) {
    return Box(center, halfExtents, rotation, false);
}

NavSource NavSource::Triangles(std::vector<glm::vec3> points, bool walkable) {
    NavSource s;
    s.kind = Kind::Triangles;
    // Every three points form one triangle. Their winding matters, because AddTriangle accepts as
    // ground only a triangle whose normal points upward.
    s.triangles = std::move(points);
    s.walkable = walkable;
    return s;
}

// A path with fewer than two corners has length 0.
float NavPath::Length() const {
    float total = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i)
        total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

namespace nav_detail {

// The block has one owner at a time: the old one is freed, the pointer is taken over and the
// source is emptied, so dtFree runs once per block. The self-assignment test keeps an object from
// freeing the block it is about to keep.
NavMeshData& NavMeshData::operator=(NavMeshData&& o) noexcept {
    if (this != &o) {
        if (data_) dtFree(data_);
        data_ = o.data_;
        size_ = o.size_;
        o.data_ = nullptr;
    }
    return *this;
}

NavMeshData::~NavMeshData() {
    if (data_) dtFree(data_);
}

// Ownership passes to the caller, who must see that the block is freed with dtFree or handed to
// something that does so. The destructor then finds a null pointer and does nothing.
unsigned char* NavMeshData::Release() {
    unsigned char* d = data_;
    data_ = nullptr;
    return d;
}

namespace {

// Recast reports problems through its context; keep warnings and errors for the build result.
class CollectingContext : public rcContext {
public:
    // Holds a reference to the message list, so the list must outlive the context. Passing true
    // turns on logging and timers; the timers are then switched off again.
    explicit CollectingContext(std::vector<std::string>& out) : rcContext(true), out_(out) {
        enableTimer(false);
    }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        // A negative length would become a huge size_t in the string constructor, so it is raised
        // to 0.
        out_.push_back("nav build (recast): " + std::string(msg, static_cast<size_t>(std::max(0, len))));
    }

private:
    std::vector<std::string>& out_;
};

// Recast objects must go back through their own free functions. The overloads let one deleter
// serve every RcPtr type, so an early return in the build leaks none of them.
struct RcDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RcPtr = std::unique_ptr<T, RcDeleter>;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A source checked and turned into triangle lists (split by area) plus, for boxes, the solid.
struct Prepared {
    std::vector<float> walkableTris; // 9 floats per triangle
    std::vector<float> blockingTris;
    bool isBox = false;
    bool walkable = false;
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.0f};
    glm::mat3 rotation{1.0f};
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

void AddTriangle(Prepared& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool walkable,
                 float cosSlope) {
    // The normal's y share is the cosine of the slope. With a 45 degree limit cosSlope is 0.707,
    // so a 30 degree slope (0.866) is ground while a wall (0) or a ceiling (negative) is blocking.
    // Triangles without area also count as blocking, which avoids dividing by zero.
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    const bool ground = walkable && len > 0.0f && n.y / len > cosSlope;
    auto& out = ground ? p.walkableTris : p.blockingTris;
    for (const glm::vec3* v : {&a, &b, &c}) {
        out.push_back(v->x);
        out.push_back(v->y);
        out.push_back(v->z);
        p.min = glm::min(p.min, *v);
        p.max = glm::max(p.max, *v);
    }
}

// Fills p from one source and returns false when the source has nothing to add, so that the caller
// leaves it out. Reasons go into messages under the source's index. The bounds start inverted at
// infinity, so the first vertex sets both ends.
bool Prepare(const NavSource& s, size_t index, float cosSlope, Prepared& p,
             std::vector<std::string>& messages) {
    p.walkable = s.walkable;
    p.min = glm::vec3(INFINITY);
    p.max = glm::vec3(-INFINITY);
    const std::string where = "nav source " + std::to_string(index);
    if (s.kind == NavSource::Kind::Box) {
        const glm::vec4 q(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w);
        // A quaternion of nearly zero length cannot be normalised; without this test the rotation
        // would spread non-finite numbers to every corner.
        if (!Finite(s.center) || !Finite(s.halfExtents) || !std::isfinite(glm::length(q)) ||
            glm::length(q) < 1e-6f) {
            messages.push_back(where + ": box has a non-finite centre, size or rotation; skipped");
            return false;
        }
        if (s.halfExtents.x <= 0 || s.halfExtents.y <= 0 || s.halfExtents.z <= 0) {
            messages.push_back(where + ": box has an empty size; skipped");
            return false;
        }
        p.isBox = true;
        p.center = s.center;
        p.halfExtents = s.halfExtents;
        p.rotation = glm::mat3_cast(glm::normalize(s.rotation));
        // Each face as two triangles wound so that (b - a) x (c - a) points out of the box.
        for (int axis = 0; axis < 3; ++axis) {
            // j and k follow axis cyclically, so that j x k points along +axis: for axis 1 they
            // are 2 and 0. The corners run counterclockwise around +axis, and the 3 - c below
            // reverses them for the opposite face.
            const int j = (axis + 1) % 3, k = (axis + 2) % 3;
            for (float sign : {1.0f, -1.0f}) {
                glm::vec3 quad[4];
                const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
                for (int c = 0; c < 4; ++c) {
                    glm::vec3 local(0.0f);
                    local[axis] = sign * s.halfExtents[axis];
                    local[j] = us[c] * s.halfExtents[j];
                    local[k] = vs[c] * s.halfExtents[k];
                    quad[sign > 0 ? c : 3 - c] = s.center + p.rotation * local;
                }
                AddTriangle(p, quad[0], quad[1], quad[2], s.walkable, cosSlope);
                AddTriangle(p, quad[0], quad[2], quad[3], s.walkable, cosSlope);
            }
        }
        return true;
    }
    if (s.triangles.size() % 3 != 0)
        messages.push_back(where + ": " + std::to_string(s.triangles.size()) +
                           " points is not a whole number of triangles; the rest is ignored");
    // The bound i + 2 leaves out an incomplete last triangle: with 8 points, i takes 0 and 3, and
    // the last two points go unused.
    for (size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
        const glm::vec3 &a = s.triangles[i], &b = s.triangles[i + 1], &c = s.triangles[i + 2];
        if (!Finite(a) || !Finite(b) || !Finite(c)) {
            messages.push_back(where + ": triangle " + std::to_string(i / 3) + " is not finite; skipped");
            continue;
        }
        AddTriangle(p, a, b, c, s.walkable, cosSlope);
    }
    return !p.walkableTris.empty() || !p.blockingTris.empty();
}

// One solid stretch of a grid column. The cell is x + z * width in the full grid, and smin and
// smax count steps of cellHeight above cfg.bmin[1]. Sharing these units lets spans from triangles
// and from filled boxes be merged directly.
struct SpanRec {
    int cell;
    uint16_t smin;
    uint16_t smax;
    uint8_t area;
};

struct CellRange {
    int x0, z0, x1, z1;
};

// Gives the inclusive range of cells under a bounding box. Clamping matters at the far edge: with
// bmin 0, cell size 0.5 and 4 cells, a maximum of 2.0 floors to cell 4 and is put back to 3.
CellRange CellsOf(const rcConfig& cfg, const glm::vec3& min, const glm::vec3& max) {
    auto cell = [&](float v, int axis, int count) {
        const int c = static_cast<int>(std::floor((v - cfg.bmin[axis]) / cfg.cs));
        return std::clamp(c, 0, count - 1);
    };
    return {cell(min.x, 0, cfg.width), cell(min.z, 2, cfg.height), cell(max.x, 0, cfg.width),
            cell(max.z, 2, cfg.height)};
}

// Rasterises triangles of one area into a heightfield covering just their cells and collects the
// spans. Areas are kept apart so that the merge below can decide them without order effects.
bool RasterizeTriangles(rcContext& ctx, const rcConfig& cfg, const std::vector<float>& tris,
                        unsigned char area, std::vector<SpanRec>& out) {
    // Having nothing to draw counts as success; going on would compute a cell range from infinite
    // bounds.
    if (tris.empty()) return true;
    glm::vec3 min(INFINITY), max(-INFINITY);
    for (size_t i = 0; i < tris.size(); i += 3) {
        const glm::vec3 v(tris[i], tris[i + 1], tris[i + 2]);
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    const CellRange r = CellsOf(cfg, min, max);
    const int w = r.x1 - r.x0 + 1, h = r.z1 - r.z0 + 1;
    // The small grid starts a whole number of cells from the full grid's origin, so the cells of
    // both line up. The vertical bounds are the full grid's, which keeps span heights comparable
    // without conversion.
    const float bmin[3] = {cfg.bmin[0] + static_cast<float>(r.x0) * cfg.cs, cfg.bmin[1],
                           cfg.bmin[2] + static_cast<float>(r.z0) * cfg.cs};
    const float bmax[3] = {bmin[0] + static_cast<float>(w) * cfg.cs, cfg.bmax[1],
                           bmin[2] + static_cast<float>(h) * cfg.cs};
    RcPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, cfg.cs, cfg.ch)) return false;
    const int count = static_cast<int>(tris.size() / 9);
    const std::vector<unsigned char> areas(static_cast<size_t>(count), area);
    if (!rcRasterizeTriangles(&ctx, tris.data(), areas.data(), count, *hf, cfg.walkableClimb)) return false;
    // Local cells become full-grid cells here: with x0 = 10, z0 = 5 and a full width of 100, local
    // (2, 1) is cell 12 + 6 * 100 = 612.
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x)
            for (const rcSpan* s = hf->spans[x + z * w]; s; s = s->next)
                out.push_back({(r.x0 + x) + (r.z0 + z) * cfg.width, static_cast<uint16_t>(s->smin),
                               static_cast<uint16_t>(s->smax), static_cast<uint8_t>(s->area)});
    return true;
}

// Fills a box solid, column by column at cell centres. Surface rasterisation alone leaves a
// closed box hollow, and the hollow reads as ground inside every obstacle.
void FillBox(const rcConfig& cfg, const Prepared& p, float cosSlope, std::vector<SpanRec>& out) {
    const CellRange r = CellsOf(cfg, p.min, p.max);
    // The rotation matrix is orthonormal, so its transpose is its inverse.
    const glm::mat3 toLocal = glm::transpose(p.rotation);
    const glm::vec3 up = toLocal * glm::vec3(0, 1, 0); // the vertical in box space
    const float ich = 1.0f / cfg.ch;
    for (int z = r.z0; z <= r.z1; ++z) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const glm::vec3 world(cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs, 0.0f,
                                  cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs);
            // The column's line starts at world height 0 and runs along the unit vertical, so the
            // distance along it is the world height itself. That is why tmin and tmax can be
            // turned into span heights directly.
            const glm::vec3 origin = toLocal * (world - p.center);
            float tmin = -INFINITY, tmax = INFINITY;
            int topAxis = -1;
            bool hit = true;
            for (int i = 0; i < 3 && hit; ++i) {
                // The column runs parallel to this pair of faces and never crosses them: it lies
                // between them over its whole height or misses the box.
                if (std::abs(up[i]) < 1e-6f) {
                    hit = std::abs(origin[i]) <= p.halfExtents[i];
                    continue;
                }
                float t1 = (-p.halfExtents[i] - origin[i]) / up[i];
                float t2 = (p.halfExtents[i] - origin[i]) / up[i];
                if (t1 > t2) std::swap(t1, t2);
                tmin = std::max(tmin, t1);
                // The column leaves the box through the first far face it meets, so the smallest
                // t2 gives the top height and its axis names the top face.
                if (t2 < tmax) {
                    tmax = t2;
                    topAxis = i;
                }
                hit = tmin <= tmax;
            }
            if (!hit || topAxis < 0) continue;
            const int lo =
                std::clamp(static_cast<int>(std::floor((tmin - cfg.bmin[1]) * ich)), 0, RC_SPAN_MAX_HEIGHT);
            // At least one step high, so a very flat box still leaves a span. With cellHeight
            // 0.25, bmin[1] = -0.2475 and a top at 0.5, the value 2.99 rounds up to 3, which lies
            // at 0.5025.
            const int hi = std::clamp(static_cast<int>(std::ceil((tmax - cfg.bmin[1]) * ich)), lo + 1,
                                      RC_SPAN_MAX_HEIGHT);
            // The face the vertical leaves through is the top; its slope decides walkability.
            const bool ground = p.walkable && std::abs(up[topAxis]) > cosSlope;
            out.push_back({x + z * cfg.width, static_cast<uint16_t>(lo), static_cast<uint16_t>(hi),
                           ground ? RC_WALKABLE_AREA : RC_NULL_AREA});
        }
    }
}

// Merges overlapping spans per cell. A merged span's top takes the highest area among the parts
// whose tops lie within `mergeThreshold` of it, whatever order the sources came in.
bool MergeInto(rcContext& ctx, const std::vector<SpanRec>& spans, int width, int height, int mergeThreshold,
               rcHeightfield& hf) {
    // Bucket by cell (a counting sort: the span lists of one cell are short).
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Counts are stored one place late, so that the running sum turns first[c] into the start of
    // cell c and first[c + 1] into its end. Cells holding 2, 0 and 1 spans give 0, 2, 2, 3.
    std::vector<uint32_t> first(cells + 1, 0);
    for (const SpanRec& s : spans)
        ++first[static_cast<size_t>(s.cell) + 1];
    for (size_t c = 0; c < cells; ++c)
        first[c + 1] += first[c];
    std::vector<SpanRec> sorted(spans.size());
    {
        // The write positions are a copy, because first must stay intact to give each cell's range
        // below.
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (const SpanRec& s : spans)
            sorted[fill[static_cast<size_t>(s.cell)]++] = s;
    }
    std::vector<std::pair<int, uint8_t>> parts; // (top, area) of the spans in the current merge
    for (size_t c = 0; c < cells; ++c) {
        SpanRec* begin = sorted.data() + first[c];
        SpanRec* end = sorted.data() + first[c + 1];
        if (begin == end) continue;
        // Ordering by lower end lets a single pass find all overlaps, as a span starting above the
        // current top cannot touch anything merged so far.
        std::sort(begin, end, [](const SpanRec& a, const SpanRec& b) {
            return a.smin != b.smin ? a.smin < b.smin : a.smax < b.smax;
        });
        const int x = static_cast<int>(c % static_cast<size_t>(width));
        const int z = static_cast<int>(c / static_cast<size_t>(width));
        int smin = begin->smin, smax = begin->smax;
        parts.assign(1, {begin->smax, begin->area});
        auto emit = [&] {
            uint8_t area = RC_NULL_AREA;
            // With a threshold of 2 and a merged top of 10, a walkable part topping at 9 makes the
            // result walkable, while one at 7 lies too deep to count. RC_WALKABLE_AREA is greater
            // than RC_NULL_AREA, so the maximum prefers ground.
            for (const auto& [top, a] : parts)
                if (smax - top <= mergeThreshold) area = std::max(area, a);
            return rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                             static_cast<unsigned short>(smax), area, 0);
        };
        for (const SpanRec* s = begin + 1; s != end; ++s) {
            // Spans that merely touch are merged too. What reaches rcAddSpan therefore has gaps
            // between spans, leaving Recast nothing to merge by its own area rule.
            if (s->smin <= smax) {
                smax = std::max<int>(smax, s->smax);
                parts.emplace_back(s->smax, s->area);
                continue;
            }
            if (!emit()) return false;
            smin = s->smin;
            smax = s->smax;
            parts.assign(1, {s->smax, s->area});
        }
        // The last merged span has no successor to trigger it, so it is written after the loop.
        if (!emit()) return false;
    }
    return true;
}

// The cell for a grid over `sizeX` x `sizeZ`: cellSize, or for a world too large for
// maxCellsPerSide cells along its longer side, the finest agentRadius / k that fits. Never
// coarser than agentRadius: a world larger than that allows keeps it (and may be too large).
float FitCellSize(const NavBuildSettings& s, float sizeX, float sizeZ) {
    if (s.maxCellsPerSide <= 0) return s.cellSize;
    const float needed = std::max(sizeX, sizeZ) / static_cast<float>(s.maxCellsPerSide);
    if (!(needed > s.cellSize)) return s.cellSize;
    // Choosing agentRadius / k makes the radius span a whole number of cells. For a side of 200, a
    // limit of 1000 cells and radius 0.5, needed is 0.2 and k is 2, so the cell becomes 0.25 and
    // the side takes 800 cells.
    const float k = std::floor(s.agentRadius / needed);
    return k >= 1.0f ? s.agentRadius / k : std::max(s.cellSize, s.agentRadius);
}

NavMeshData Fail(NavBuildResult& result, std::string why) {
    result.ok = false;
    result.messages.push_back(std::move(why));
    return {};
}

} // namespace

// Works on a copy and replaces each unusable value by its default with a message, so one bad
// setting does not stop a build. Zero or less in maxCellsPerSide is left alone, since FitCellSize
// takes it to mean no limit.
NavBuildSettings SanitizeSettings(const NavBuildSettings& in, std::vector<std::string>& messages) {
    const NavBuildSettings def;
    NavBuildSettings s = in;
    auto check = [&](float& v, float fallback, bool ok, const char* name) {
        // The range test alone would let infinity through; NaN fails the comparisons and gets the
        // default as well.
        if (ok && std::isfinite(v)) return;
        messages.push_back(std::string("nav settings: ") + name + " = " + std::to_string(v) +
                           " is out of range; using " + std::to_string(fallback));
        v = fallback;
    };
    auto positive = [&](float& v, float fallback, const char* name) { check(v, fallback, v > 0.0f, name); };
    auto nonNegative = [&](float& v, float fallback, const char* name) {
        check(v, fallback, v >= 0.0f, name);
    };
    positive(s.cellSize, def.cellSize, "cellSize");
    positive(s.cellHeight, def.cellHeight, "cellHeight");
    positive(s.agentHeight, def.agentHeight, "agentHeight");
    nonNegative(s.agentRadius, def.agentRadius, "agentRadius");
    nonNegative(s.agentMaxClimb, def.agentMaxClimb, "agentMaxClimb");
    check(s.agentMaxSlope, def.agentMaxSlope, s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f,
          "agentMaxSlope");
    nonNegative(s.regionMinSize, def.regionMinSize, "regionMinSize");
    nonNegative(s.regionMergeSize, def.regionMergeSize, "regionMergeSize");
    nonNegative(s.edgeMaxLength, def.edgeMaxLength, "edgeMaxLength");
    positive(s.edgeMaxError, def.edgeMaxError, "edgeMaxError");
    nonNegative(s.detailSampleDistance, def.detailSampleDistance, "detailSampleDistance");
    nonNegative(s.detailSampleMaxError, def.detailSampleMaxError, "detailSampleMaxError");
    positive(s.queryExtents.x, def.queryExtents.x, "queryExtents.x");
    positive(s.queryExtents.y, def.queryExtents.y, "queryExtents.y");
    positive(s.queryExtents.z, def.queryExtents.z, "queryExtents.z");
    if (s.maxGridCells <= 0) s.maxGridCells = def.maxGridCells;
    return s;
}

NavMeshData BuildNavMeshData(const std::vector<NavSource>& sources, const NavBuildSettings& settingsIn,
                             NavBuildResult& result) {
    // Cleared first, because the settings check, the Recast context and Prepare all append to
    // result.messages from here on.
    result = {};
    const NavBuildSettings s = SanitizeSettings(settingsIn, result.messages);
    CollectingContext ctx(result.messages);
    const float cosSlope = std::cos(glm::radians(s.agentMaxSlope));

    std::vector<Prepared> prepared;
    prepared.reserve(sources.size());
    glm::vec3 bmin(INFINITY), bmax(-INFINITY);
    bool anyGround = false;
    for (size_t i = 0; i < sources.size(); ++i) {
        Prepared p;
        if (!Prepare(sources[i], i, cosSlope, p, result.messages)) continue;
        bmin = glm::min(bmin, p.min);
        bmax = glm::max(bmax, p.max);
        // An early test only: a walkable box counts whatever its tilt. Geometry that turns out to
        // leave no ground is caught by the polygon count later.
        anyGround = anyGround || (p.walkable && (p.isBox || !p.walkableTris.empty()));
        prepared.push_back(std::move(p));
    }
    if (!anyGround) return Fail(result, "nav build: no walkable geometry");

    rcConfig cfg{};
    cfg.cs = FitCellSize(s, bmax.x - bmin.x, bmax.z - bmin.z);
    // Region sizes keep the area they have at cellSize when the cell grows.
    const float regionScale = s.cellSize / cfg.cs;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding favours clearance: height and radius go up to whole cells, climb goes down. With
    // cellHeight 0.3, a height of 2 takes 7 cells and a climb of 0.4 only 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Region sizes are side lengths in cells, squared into areas. A size of 8 at cellSize 0.1 with
    // an actual cell of 0.2 becomes 4, or 16 cells, covering the same 0.64 square units as before.
    cfg.minRegionArea = static_cast<int>(std::pow(s.regionMinSize * regionScale, 2.0f));
    cfg.mergeRegionArea = static_cast<int>(std::pow(s.regionMergeSize * regionScale, 2.0f));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    for (int a = 0; a < 3; ++a) {
        cfg.bmin[a] = bmin[a];
        cfg.bmax[a] = bmax[a];
    }
    // Span tops are rounded up to whole cells above bmin.y. Aligning the grid so that world
    // heights on whole multiples of cellHeight sit just above a cell boundary keeps such surfaces
    // (the usual content values: 0, 0.5, 2) at their true height instead of a cell higher.
    cfg.bmin[1] = (std::floor(bmin.y / cfg.ch) - 0.99f) * cfg.ch;
    // Room above the highest surface, so its spans keep their clearance.
    cfg.bmax[1] += s.agentHeight;
    // Sized in double first: a stray huge box must give a message, not an integer overflow.
    const double cellsX = std::floor((double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5);
    const double cellsZ = std::floor((double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5);
    if (cellsX * cellsZ > static_cast<double>(s.maxGridCells))
        return Fail(result, "nav build: a grid of " + std::to_string(static_cast<long long>(cellsX)) + " x " +
                                std::to_string(static_cast<long long>(cellsZ)) +
                                " cells is too large; raise cellSize");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Geometry narrower than half a cell rounds to a width of 0, which would leave no cell to
    // clamp into, so one cell is kept.
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);
    result.gridWidth = cfg.width;
    result.gridHeight = cfg.height;
    result.cellSize = cfg.cs;
    // Span heights stop at RC_SPAN_MAX_HEIGHT. Beyond it, the clamps in FillBox would flatten high
    // tops to one level, so the build ends with a message instead.
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT))
        return Fail(result, "nav build: the geometry is too tall for cellHeight " + std::to_string(cfg.ch));

    std::vector<SpanRec> spans;
    for (const Prepared& p : prepared) {
        if (!RasterizeTriangles(ctx, cfg, p.walkableTris, RC_WALKABLE_AREA, spans) ||
            !RasterizeTriangles(ctx, cfg, p.blockingTris, RC_NULL_AREA, spans))
            return Fail(result, "nav build: rasterisation failed");
        if (p.isBox) FillBox(cfg, p, cosSlope, spans);
    }

    RcPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(result, "nav build: out of memory for the heightfield");
    if (!MergeInto(ctx, spans, cfg.width, cfg.height, cfg.walkableClimb, *hf))
        return Fail(result, "nav build: out of memory for spans");
    spans = {};

    // The first filter can make low steps within the climb walkable; the other two take away
    // ledges and places without headroom. Running it first puts the spans it adds through both
    // removals.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return Fail(result, "nav build: compact heightfield failed");
    // The compact heightfield holds its own copy of what is needed, so the larger grid can go
    // before the next allocations.
    hf.reset();
    // Erosion pulls the ground's edge back by the agent's radius, so paths can treat the agent as
    // a point. It must come before the distance field and regions, which are computed from the
    // remaining area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(result, "nav build: region building failed");

    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail(result, "nav build: contour building failed");
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Fail(result, "nav build: polygon mesh failed");
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    // Heights are sampled from the compact heightfield, so chf has to live until this call.
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail(result, "nav build: detail mesh failed");
    // Recast does not treat an empty polygon mesh as an error, for example when erosion removes
    // all ground, so it is tested here.
    if (pmesh->npolys == 0)
        return Fail(result, "nav build: the geometry leaves no walkable area for the agent");
    // Polygons refer to vertices by 16-bit index, and 0xffff is reserved to mean no vertex.
    if (pmesh->nverts >= 0xffff)
        return Fail(result, "nav build: too many vertices for one tile; raise cellSize");

    for (int i = 0; i < pmesh->npolys; ++i) {
        // Flags must be set before the area is overwritten, since they are derived from it.
        // Detour's query filter skips polygons whose flags are 0; area 0 then gives all polygons
        // the same cost class.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
        pmesh->areas[i] = 0;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    for (int a = 0; a < 3; ++a) {
        // Taken from the polygon mesh because its vertices are stored as cell steps from this very
        // corner.
        params.bmin[a] = pmesh->bmin[a];
        params.bmax[a] = pmesh->bmax[a];
    }
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Packs copies of all these arrays into one block from Detour's allocator, so the Recast
    // meshes may be freed on return. The block goes to NavMeshData, whose destructor uses the
    // matching dtFree.
    if (!dtCreateNavMeshData(&params, &data, &size))
        return Fail(result, "nav build: Detour refused the mesh data");

    result.ok = true;
    result.polygons = pmesh->npolys;
    result.vertices = pmesh->nverts;
    result.bytes = static_cast<size_t>(size);
    return NavMeshData(data, size);
}

} // namespace nav_detail
} // namespace eng
