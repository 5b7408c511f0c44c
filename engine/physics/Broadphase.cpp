#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Geometry.h"

namespace eng {

namespace {
constexpr int64_t kMaxCellsPerProxy = 64;
constexpr int64_t kMaxQueryCells = 256;
constexpr float kCoordLimit = 1 << 30;
} // namespace

int32_t BroadphaseGrid::Coord(float v) const {
    return static_cast<int32_t>(std::clamp(std::floor(v * inv_), -kCoordLimit, kCoordLimit));
}

uint64_t BroadphaseGrid::Key(int32_t x, int32_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

void BroadphaseGrid::Build(const std::vector<Aabb>& bounds, float cellSize) {
    inv_ = 1.0f / (cellSize > 0.01f && std::isfinite(cellSize) ? cellSize : 4.0f);
    bounds_ = bounds;
    const size_t n = bounds_.size();
    kind_.assign(n, 0);
    large_.clear();
    entries_.clear();
    entries_.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const Aabb& b = bounds_[i];
        if (!geom::IsFinite(b)) {
            kind_[i] = 2;
            continue;
        }
        const int32_t x0 = Coord(b.min.x), x1 = Coord(b.max.x), z0 = Coord(b.min.z), z1 = Coord(b.max.z);
        const int64_t cells = (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1);
        if (cells > kMaxCellsPerProxy) {
            kind_[i] = 1;
            large_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t z = z0; z <= z1; ++z)
                entries_.push_back({Key(x, z), static_cast<uint32_t>(i)});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.proxy < b.proxy;
    });
    stamp_.assign(n, 0);
    stampValue_ = 0;
}

void BroadphaseGrid::Pairs(std::vector<std::pair<uint32_t, uint32_t>>& out) const {
    const size_t m = entries_.size();
    for (size_t begin = 0; begin < m;) {
        size_t end = begin + 1;
        while (end < m && entries_[end].cell == entries_[begin].cell)
            ++end;
        const uint64_t cell = entries_[begin].cell;
        for (size_t i = begin; i < end; ++i) {
            const uint32_t a = entries_[i].proxy;
            const Aabb& ba = bounds_[a];
            for (size_t j = i + 1; j < end; ++j) {
                const uint32_t b = entries_[j].proxy;
                const Aabb& bb = bounds_[b];
                if (!ba.Overlaps(bb)) continue;
                // Two boxes share a run of cells; the pair is reported in the first of them only.
                if (Key(Coord(std::max(ba.min.x, bb.min.x)), Coord(std::max(ba.min.z, bb.min.z))) != cell)
                    continue;
                out.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
        begin = end;
    }
    for (const uint32_t l : large_) {
        for (uint32_t p = 0; p < bounds_.size(); ++p) {
            if (p == l || kind_[p] == 2 || (kind_[p] == 1 && p < l)) continue;
            if (bounds_[l].Overlaps(bounds_[p])) out.emplace_back(std::min(l, p), std::max(l, p));
        }
    }
}

void BroadphaseGrid::Query(const Aabb& box, std::vector<uint32_t>& out) const {
    if (!geom::IsFinite(box)) return;
    if (++stampValue_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        stampValue_ = 1;
    }
    const int32_t x0 = Coord(box.min.x), x1 = Coord(box.max.x), z0 = Coord(box.min.z), z1 = Coord(box.max.z);
    const int64_t cells = (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1);
    if (cells > kMaxQueryCells) {
        for (uint32_t p = 0; p < bounds_.size(); ++p)
            if (kind_[p] != 2 && box.Overlaps(bounds_[p])) out.push_back(p);
        return;
    }
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t z = z0; z <= z1; ++z) {
            const uint64_t key = Key(x, z);
            auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                       [](const Entry& e, uint64_t k) { return e.cell < k; });
            for (; it != entries_.end() && it->cell == key; ++it) {
                if (stamp_[it->proxy] == stampValue_) continue;
                stamp_[it->proxy] = stampValue_;
                if (box.Overlaps(bounds_[it->proxy])) out.push_back(it->proxy);
            }
        }
    for (const uint32_t l : large_)
        if (box.Overlaps(bounds_[l])) out.push_back(l);
}

} // namespace eng
