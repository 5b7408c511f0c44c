/*
 * Finds overlapping bounds by filing each proxy under the x/z cells it covers and comparing only
 * proxies that share a cell. Build classifies the bounds and then files them into buckets; Update
 * keeps that filing while proxies stay within their cells and sets aside those that left. Pairs
 * and Query combine three disjoint groups: filed, large and set-aside proxies. The filing and the
 * bounds must describe the same proxies in the same order, because indices link all the arrays.
 */
#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/physics/Geometry.h"

namespace eng {

namespace {
// A proxy over more cells than this is tested against everything instead, which bounds the entries
// one proxy can add.
constexpr int64_t kMaxCellsPerProxy = 64;
constexpr int64_t kMaxQueryCells = 256;
// Clamping to this keeps the float-to-int cast in range and leaves room for the step down by one;
// everything farther out shares the edge cell.
constexpr float kCoordLimit = 1 << 30;
constexpr int32_t kExactCells = 1 << 23; // cell coordinates a float holds exactly, with room
} // namespace

// With cells of 4, v = -5 gives t = -1.25, truncated to -1 and stepped down to -2.
int32_t BroadphaseGrid::Coord(float v) const {
    // floor without a library call: truncate, then step down for negative fractions.
    const float t = std::clamp(v * inv_, -kCoordLimit, kCoordLimit);
    const auto i = static_cast<int32_t>(t);
    return i - (t < static_cast<float>(i) ? 1 : 0);
}

// Both casts to uint32_t matter: a negative z widened directly would carry its sign bits over the
// half that holds x.
uint64_t BroadphaseGrid::Key(int32_t x, int32_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

// The differences are taken in 64 bits because two far-apart int32_t coordinates could overflow.
bool BroadphaseGrid::InDenseRange(int32_t x, int32_t z) const {
    return x >= denseX0_ && z >= denseZ0_ && int64_t{x} - denseX0_ < denseWidth_ &&
           int64_t{z} - denseZ0_ < denseHeight_;
}

// In dense mode the cell must lie in the dense rectangle, or the index belongs to another cell or
// to none. In hashed mode different cells may share a bucket, so callers compare the key as well.
uint32_t BroadphaseGrid::Bucket(int32_t x, int32_t z) const {
    if (dense_) return static_cast<uint32_t>((x - denseX0_) + (z - denseZ0_) * denseWidth_);
    return static_cast<uint32_t>((Key(x, z) * 0x9E3779B97F4A7C15ull) >> 32) & bucketMask_;
}

// NaN fails the first comparison, so it ends up at the default of 4 like zero, negative and
// infinite sizes.
float BroadphaseGrid::ValidCell(float cellSize) {
    return cellSize > 0.01f && std::isfinite(cellSize) ? cellSize : 4.0f;
}

void BroadphaseGrid::Build(std::vector<Aabb>& bounds, float cellSize) {
    cell_ = ValidCell(cellSize);
    inv_ = 1.0f / cell_;
    bounds_.swap(bounds);
    Classify();
    File();
}

void BroadphaseGrid::Update(std::vector<Aabb>& bounds, float cellSize) {
    // Ranges and limits are in units of the old cell size, so a new size invalidates them as
    // surely as a new count does.
    if (!built_ || bounds.size() != bounds_.size() || ValidCell(cellSize) != cell_) {
        Build(bounds, cellSize);
        return;
    }
    bounds_.swap(bounds);
    const size_t n = bounds_.size();
    aside_.clear();
    bool refile = false;
    for (size_t i = 0; i < n && !refile; ++i) {
        const Aabb& b = bounds_[i];
        isAside_[i] = 0;
        // Inside the cells it is filed under: floor(v / cell) >= x0 is v / cell >= x0, so no cell
        // coordinates are needed (and bounds that are not finite fail the test).
        if (const Limits& l = limits_[i]; b.min.x * inv_ >= l.x0 && b.max.x * inv_ < l.x1 &&
                                          b.min.z * inv_ >= l.z0 && b.max.z * inv_ < l.z1)
            continue;
        // Large and non-finite proxies get here at every update because their limits are NaN. If
        // their kind is unchanged nothing needs doing: they are still in large_, or still ignored.
        uint8_t kind = 2;
        if (geom::IsFinite(b)) {
            kind = CellsOf(b).Cells() > kMaxCellsPerProxy ? 1 : 0;
        }
        // A changed kind would leave large_ or the entries wrong, so the loop stops at once;
        // Classify then resets the partly filled aside_ and isAside_.
        if (kind != kind_[i]) {
            refile = true;
        } else if (kind == 0) {
            isAside_[i] = 1;
            aside_.push_back(static_cast<uint32_t>(i));
        }
    }
    // Set-aside proxies cost a query each: past an eighth of them, filing anew is cheaper. The
    // share, not a fixed count, keeps a large crowd from being filed anew every step.
    if (refile || aside_.size() > std::max<size_t>(n / 8, 8)) {
        // With 80 proxies this runs once 11 are aside; with 40, once 9 are, as the floor of 8
        // applies.
        Classify();
        File();
    }
}

// Only kind 0 gets a fresh range. The other kinds may hold an old one, so kind_ has to be checked
// before ranges_ is read.
void BroadphaseGrid::Classify() {
    const size_t n = bounds_.size();
    kind_.resize(n);
    ranges_.resize(n);
    constexpr float kNever = std::numeric_limits<float>::quiet_NaN(); // fails every comparison
    limits_.assign(n, Limits{kNever, kNever, kNever, kNever});
    isAside_.assign(n, 0);
    aside_.clear();
    large_.clear();
    for (size_t i = 0; i < n; ++i) {
        const Aabb& b = bounds_[i];
        if (!geom::IsFinite(b)) {
            kind_[i] = 2;
            continue;
        }
        const Range a = CellsOf(b);
        if (a.Cells() > kMaxCellsPerProxy) {
            kind_[i] = 1;
            large_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        kind_[i] = 0;
        ranges_[i] = a;
        // The upper limit is exclusive, hence the + 1: cells 2 to 3 become limits 2 and 4. Beyond
        // kExactCells the limits stay NaN and Update works out the cells each time.
        if (a.x0 > -kExactCells && a.x1 < kExactCells && a.z0 > -kExactCells && a.z1 < kExactCells)
            limits_[i] = {static_cast<float>(a.x0), static_cast<float>(a.x1) + 1.0f, static_cast<float>(a.z0),
                          static_cast<float>(a.z1) + 1.0f};
    }
}

// Needs the kinds and ranges from Classify. It counts the entries per bucket, turns the counts
// into start offsets, then places each entry.
void BroadphaseGrid::File() {
    const size_t n = bounds_.size();
    size_t total = 0;
    int32_t minX = INT32_MAX, minZ = INT32_MAX, maxX = INT32_MIN, maxZ = INT32_MIN;
    for (size_t i = 0; i < n; ++i) {
        if (kind_[i] != 0) continue;
        const Range& r = ranges_[i];
        total += static_cast<size_t>(r.Cells());
        minX = std::min(minX, r.x0);
        minZ = std::min(minZ, r.z0);
        maxX = std::max(maxX, r.x1);
        maxZ = std::max(maxZ, r.z1);
    }
    // A power of two, so that bucketMask_ can select a bucket with a bitwise and: 100 entries get
    // 128 buckets.
    size_t buckets = std::bit_ceil(std::max<size_t>(16, total));
    dense_ = false;
    if (total > 0) {
        const int64_t w = int64_t{maxX} - minX + 1, h = int64_t{maxZ} - minZ + 1;
        // 100 entries allow a rectangle of up to 400 cells, such as 20 by 20; anything sparser is
        // hashed.
        if (w * h <= static_cast<int64_t>(std::max<size_t>(64, 4 * total))) {
            dense_ = true;
            denseX0_ = minX;
            denseZ0_ = minZ;
            denseWidth_ = static_cast<int32_t>(w);
            denseHeight_ = static_cast<int32_t>(h);
            buckets = static_cast<size_t>(w * h);
        }
    }
    bucketMask_ = static_cast<uint32_t>(buckets - 1);
    bucketStart_.assign(buckets + 1, 0);
    auto forEachCell = [&](auto&& f) {
        for (size_t i = 0; i < n; ++i) {
            if (kind_[i] != 0) continue;
            const Range& r = ranges_[i];
            for (int32_t x = r.x0; x <= r.x1; ++x)
                for (int32_t z = r.z0; z <= r.z1; ++z)
                    f(x, z, static_cast<uint32_t>(i));
        }
    };
    // Counting one slot ahead makes the running sum yield starts: counts 2, 0, 3 are stored as 0,
    // 2, 0, 3 and become 0, 2, 2, 5.
    forEachCell([&](int32_t x, int32_t z, uint32_t) { ++bucketStart_[Bucket(x, z) + 1]; });
    for (size_t b = 0; b < buckets; ++b)
        bucketStart_[b + 1] += bucketStart_[b];
    // Placing entries advances the cursors, so they are a copy and bucketStart_ keeps the starts.
    cursor_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    entries_.resize(total);
    forEachCell([&](int32_t x, int32_t z, uint32_t proxy) {
        entries_[cursor_[Bucket(x, z)]++] = {Key(x, z), proxy};
    });
    stamp_.assign(n, 0);
    stampValue_ = 0;
    built_ = true;
}

void BroadphaseGrid::Pairs(std::vector<std::pair<uint32_t, uint32_t>>& out) const {
    const size_t buckets = bucketStart_.empty() ? 0 : bucketStart_.size() - 1;
    const bool anyAside = !aside_.empty();
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const uint32_t begin = bucketStart_[bucket], end = bucketStart_[bucket + 1];
        for (uint32_t i = begin; i < end; ++i) {
            const uint64_t cell = entries_[i].cell;
            const uint32_t a = entries_[i].proxy;
            // A set-aside proxy still has entries under its old cells; they are skipped here and
            // its pairs are found further down.
            if (anyAside && isAside_[a]) continue;
            const Aabb& ba = bounds_[a];
            const Range& ra = ranges_[a];
            for (uint32_t j = i + 1; j < end; ++j) {
                if (entries_[j].cell != cell) continue; // another cell hashed alike
                const uint32_t b = entries_[j].proxy;
                if (anyAside && isAside_[b]) continue;
                if (!ba.Overlaps(bounds_[b])) continue;
                // Two proxies may be filed together under several cells; the pair is reported in
                // the first of them.
                const Range& rb = ranges_[b];
                // For x cells 1 to 3 and 2 to 4, both with z cells 0 to 1, the pair meets in four
                // cells but is reported only in (2, 0).
                if (Key(std::max(ra.x0, rb.x0), std::max(ra.z0, rb.z0)) != cell) continue;
                out.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
    }
    for (const uint32_t l : large_) {
        for (uint32_t p = 0; p < bounds_.size(); ++p) {
            // Two large proxies meet twice in these loops; large 3 and 7 are reported at l = 3 and
            // skipped at l = 7. Set-aside proxies are covered here too, so the next pass leaves
            // out large ones.
            if (p == l || kind_[p] == 2 || (kind_[p] == 1 && p < l)) continue;
            if (bounds_[l].Overlaps(bounds_[p])) out.emplace_back(std::min(l, p), std::max(l, p));
        }
    }
    // Proxies set aside: against the filed ones through their cells, and against each other in a
    // sweep along x, so that many set aside do not cost a test of every two of them.
    for (const uint32_t s : aside_) {
        scratch_.clear();
        const Aabb& b = bounds_[s];
        QueryFiled(b, CellsOf(b), scratch_);
        for (const uint32_t p : scratch_)
            out.emplace_back(std::min(s, p), std::max(s, p));
    }
    // Sorted by lower x, a proxy's candidates end at the first one that starts beyond its upper x.
    sweep_.assign(aside_.begin(), aside_.end());
    std::sort(sweep_.begin(), sweep_.end(), [&](uint32_t x, uint32_t y) {
        return bounds_[x].min.x != bounds_[y].min.x ? bounds_[x].min.x < bounds_[y].min.x : x < y;
    });
    for (size_t k = 0; k < sweep_.size(); ++k) {
        const uint32_t s = sweep_[k];
        const Aabb& b = bounds_[s];
        for (size_t m = k + 1; m < sweep_.size() && bounds_[sweep_[m]].min.x <= b.max.x; ++m) {
            const uint32_t t = sweep_[m];
            if (b.Overlaps(bounds_[t])) out.emplace_back(std::min(s, t), std::max(s, t));
        }
    }
}

// Writes stamp_ despite being const, so calls on one grid must not run at the same time.
void BroadphaseGrid::QueryFiled(const Aabb& box, const Range& cells, std::vector<uint32_t>& out) const {
    const bool anyAside = !aside_.empty();
    // A proxy is filed once per cell, so a query of one cell needs no marks against repeats.
    const bool oneCell = cells.x0 == cells.x1 && cells.z0 == cells.z1;
    // When the counter wraps to 0, old stamps could match new values, so all are cleared. Counting
    // resumes at 1 because 0 means not yet seen.
    if (!oneCell && ++stampValue_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        stampValue_ = 1;
    }
    for (int32_t x = cells.x0; x <= cells.x1; ++x)
        for (int32_t z = cells.z0; z <= cells.z1; ++z) {
            if (dense_ && !InDenseRange(x, z)) continue; // no entries there
            const uint64_t key = Key(x, z);
            const uint32_t bucket = Bucket(x, z);
            for (uint32_t i = bucketStart_[bucket], end = bucketStart_[bucket + 1]; i < end; ++i) {
                const Entry& e = entries_[i];
                if (e.cell != key || (anyAside && isAside_[e.proxy])) continue;
                if (!oneCell) {
                    if (stamp_[e.proxy] == stampValue_) continue;
                    stamp_[e.proxy] = stampValue_;
                }
                if (box.Overlaps(bounds_[e.proxy])) out.push_back(e.proxy);
            }
        }
}

void BroadphaseGrid::Query(const Aabb& box, std::vector<uint32_t>& out) const {
    // Before the first Build bucketStart_ is empty, so the lookup below must not be reached.
    if (!geom::IsFinite(box) || bounds_.empty()) return;
    const Range cells = CellsOf(box);
    // Past this many cells a plain scan is used. It covers large and set-aside proxies as well,
    // hence the early return.
    if (cells.Cells() > kMaxQueryCells) {
        for (uint32_t p = 0; p < bounds_.size(); ++p)
            if (kind_[p] != 2 && box.Overlaps(bounds_[p])) out.push_back(p);
        return;
    }
    QueryFiled(box, cells, out);
    for (const uint32_t l : large_)
        if (box.Overlaps(bounds_[l])) out.push_back(l);
    for (const uint32_t s : aside_)
        if (box.Overlaps(bounds_[s])) out.push_back(s);
}

} // namespace eng
