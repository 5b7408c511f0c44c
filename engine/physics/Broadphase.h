// A uniform grid over the ground plane (x and z) that finds overlapping bounds in near-linear time.
// Built from a list of bounds, or updated with new bounds for the same proxies; reports each
// overlapping pair once and answers box queries. Bounds too large for the grid are kept aside and
// tested against everything; bounds that are not finite never overlap anything.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Shapes.h"

namespace eng {

class BroadphaseGrid {
public:
    // Takes the bounds over (the caller's vector is left with the previous bounds' memory).
    void Build(std::vector<Aabb>& bounds, float cellSize);
    // New bounds for the proxies of the last Build or Update (same count and order), taken over as
    // Build does. A proxy stays filed under its cells while its bounds stay inside them; one that
    // left them is kept aside and tested on its own, and only when more than an eighth have left
    // is the grid filed anew. So a step in which most colliders moved a little refiles nothing.
    void Update(std::vector<Aabb>& bounds, float cellSize);
    // Every pair (i, j), i < j, of proxies whose bounds overlap, each once, in no set order.
    void Pairs(std::vector<std::pair<uint32_t, uint32_t>>& out) const;
    // Every proxy whose bounds overlap `box`, each once, in no set order.
    void Query(const Aabb& box, std::vector<uint32_t>& out) const;
    size_t Size() const { return bounds_.size(); }

private:
    struct Entry {
        uint64_t cell;
        uint32_t proxy;
    };
    struct Range {
        int32_t x0, x1, z0, z1;
        int64_t Cells() const { return (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1); }
    };
    // A filed proxy's cells as limits on bounds / cell: x0 <= v < x1 along x, the same along z.
    // Limits that nothing meets (NaN) for proxies outside the grid or too far out to compare.
    struct Limits {
        float x0, x1, z0, z1;
    };
    int32_t Coord(float v) const;
    // The cells `b` covers.
    Range CellsOf(const Aabb& b) const {
        return {Coord(b.min.x), Coord(b.max.x), Coord(b.min.z), Coord(b.max.z)};
    }
    static uint64_t Key(int32_t x, int32_t z);
    uint32_t Bucket(int32_t x, int32_t z) const;
    bool InDenseRange(int32_t x, int32_t z) const;
    static float ValidCell(float cellSize);
    // Sorts each proxy's kind and range (the cells it covers) out of its bounds.
    void Classify();
    void File(); // the entries and buckets from the kinds and ranges
    // Proxies in the grid (not aside) filed under one of `cells` (those `box` covers) and
    // overlapping `box`, each once; large and set-aside proxies not included.
    void QueryFiled(const Aabb& box, const Range& cells, std::vector<uint32_t>& out) const;

    // Cells are hashed into buckets; entries are grouped by bucket (a counting sort, so building
    // stays linear), in proxy order within a bucket. When the covered cells are few against the
    // entries (the usual case: a play area densely filled), each cell of that rectangle is its
    // own bucket instead and nothing is hashed.
    std::vector<Entry> entries_;
    std::vector<uint32_t> bucketStart_; // bucket b holds entries_[start[b], start[b + 1])
    std::vector<uint32_t> cursor_;
    std::vector<Range> ranges_;
    std::vector<Limits> limits_;
    uint32_t bucketMask_ = 0;
    bool dense_ = false;
    int32_t denseX0_ = 0, denseZ0_ = 0, denseWidth_ = 0, denseHeight_ = 0;
    std::vector<Aabb> bounds_;
    std::vector<uint8_t> kind_; // 0 in the grid, 1 large, 2 ignored (not finite)
    std::vector<uint32_t> large_;
    std::vector<uint32_t> aside_;  // in the grid's kind but outside the cells filed under
    std::vector<uint8_t> isAside_; // by proxy
    bool built_ = false;
    float cell_ = 0.0f;
    mutable std::vector<uint32_t> scratch_;
    mutable std::vector<uint32_t> sweep_; // set-aside proxies by their lower x
    float inv_ = 0.25f;
    mutable std::vector<uint32_t> stamp_;
    mutable uint32_t stampValue_ = 0;
};

} // namespace eng
