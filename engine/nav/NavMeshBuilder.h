// Turns walkable source geometry into single-tile Detour navmesh data with Recast. Private to
// engine/nav: NavSystem is the public surface.
#pragma once
#include <vector>

#include "engine/nav/NavTypes.h"

namespace eng::nav_detail {

// Owns tile data allocated by Detour until a navmesh takes it over.
class NavMeshData {
public:
    NavMeshData() = default;
    NavMeshData(unsigned char* data, int size) : data_(data), size_(size) {}
    NavMeshData(NavMeshData&& o) noexcept : data_(o.data_), size_(o.size_) { o.data_ = nullptr; }
    NavMeshData& operator=(NavMeshData&& o) noexcept;
    ~NavMeshData();

    explicit operator bool() const { return data_ != nullptr; }
    int Size() const { return size_; }
    const unsigned char* Bytes() const { return data_; }
    unsigned char* Release(); // the caller frees it (or hands it to a navmesh that does)

private:
    unsigned char* data_ = nullptr;
    int size_ = 0;
};

// Replaces settings that are out of range with their defaults, noting each in `messages`.
NavBuildSettings SanitizeSettings(const NavBuildSettings& settings, std::vector<std::string>& messages);

// Builds the tile. On failure the data is empty and `result.messages` says why.
NavMeshData BuildNavMeshData(const std::vector<NavSource>& sources, const NavBuildSettings& settings,
                             NavBuildResult& result);

} // namespace eng::nav_detail
