// Built navmesh tiles kept on disk, one file per set of sources and settings, so an unchanged
// scene loads its mesh instead of building it. Nothing read is trusted: a file must carry the
// expected key, format and Detour version, pass its checksum and hold a tile whose every count,
// index and size is consistent, or it is ignored and the mesh is built again. Private to
// engine/nav: NavSystem is the public surface.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavTypes.h"

namespace eng::nav_detail {

// Identifies the mesh a build of these sources with these settings gives (the build rules
// included, so a change to them misses every older file).
uint64_t NavCacheKey(const std::vector<NavSource>& sources, const NavBuildSettings& settings);

// Whether `size` bytes at `data` are a single-tile Detour mesh that Detour can read without going
// out of bounds: the sizes of its parts add up to `size`, and every vertex, neighbour, detail and
// tree index points inside its tile. `why` says what is wrong otherwise.
bool ValidTileData(const unsigned char* data, size_t size, std::string& why);

struct CachedMesh {
    NavMeshData data;
    NavBuildResult result; // as the original build reported it, marked fromCache
};

class NavMeshCache {
public:
    // No directory: nothing is read or written.
    void SetDirectory(std::filesystem::path directory) { dir_ = std::move(directory); }
    const std::filesystem::path& Directory() const { return dir_; }
    bool Enabled() const { return !dir_.empty(); }

    // The mesh stored under `key`, or nothing (no file, or a file that fails any check; the
    // reason is added to `messages` for a file that was there).
    std::optional<CachedMesh> Read(uint64_t key, std::vector<std::string>& messages) const;
    // Stores a successful build. Written to a temporary file and renamed, so a reader never sees
    // half a file; the oldest files beyond a small number are removed. Problems go to `messages`.
    void Write(uint64_t key, const unsigned char* tile, int tileSize, const NavBuildResult& result,
               std::vector<std::string>& messages) const;

    std::filesystem::path FileFor(uint64_t key) const;

private:
    std::filesystem::path dir_;
};

} // namespace eng::nav_detail
