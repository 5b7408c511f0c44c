// Value types of the navigation module: walkable source geometry, build settings, and query
// results. Everything is in world space, y up. See docs/navigation.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// One piece of geometry the navmesh is built from. A walkable source gives ground where its
// upward faces are flat enough; a non-walkable source only blocks (walls, tanks, rocks).
struct NavSource {
    enum class Kind : uint8_t { Box, Triangles };

    Kind kind = Kind::Box;
    bool walkable = true;
    // Box: an oriented box, filled solid.
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Triangles: three points per triangle. A face counts as upward when (b - a) x (c - a) has a
    // positive y component; downward faces never become ground.
    std::vector<glm::vec3> triangles;

    static NavSource Box(const glm::vec3& center, const glm::vec3& halfExtents,
                         const glm::quat& rotation = {1.0f, 0.0f, 0.0f, 0.0f}, bool walkable = true);
    static NavSource Obstacle(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& rotation = {1.0f, 0.0f, 0.0f, 0.0f});
    static NavSource Triangles(std::vector<glm::vec3> points, bool walkable = true);
};

struct NavBuildSettings {
    float cellSize = 0.25f;   // finest horizontal voxel size (see maxCellsPerSide)
    float cellHeight = 0.1f;  // vertical voxel size
    float agentHeight = 2.0f; // clearance an agent needs above the ground
    float agentRadius = 0.5f; // the mesh keeps this far from walls and drops
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f; // degrees
    float regionMinSize = 8.0f;  // cells per side; smaller islands are dropped
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;       // world units; 0 for no limit
    float edgeMaxError = 1.3f;         // cells
    float detailSampleDistance = 6.0f; // cells
    float detailSampleMaxError = 1.0f; // cell heights
    // Half size of the box searched when a point is mapped onto the mesh (agent positions,
    // destinations, path ends).
    glm::vec3 queryExtents{1.0f, 2.0f, 1.0f};
    // Refuse grids larger than this (a content mistake would otherwise eat all memory).
    int64_t maxGridCells = 4096 * 4096;
    // A world whose longer side needs more cells than this at cellSize is built with a coarser
    // cell: agentRadius divided by a whole number (at most agentRadius itself), so the distance
    // kept from walls stays exact. 0 keeps cellSize whatever the world's size.
    int maxCellsPerSide = 256;
};

struct NavBuildResult {
    bool ok = false;
    int gridWidth = 0;
    int gridHeight = 0;
    float cellSize = 0.0f;  // the cell the grid was built with
    bool fromCache = false; // read from the mesh cache instead of built
    int polygons = 0;
    int vertices = 0;
    size_t bytes = 0;
    double milliseconds = 0.0;
    std::vector<std::string> messages; // warnings and, when !ok, the reason
};

struct NavHit {
    glm::vec3 position{0.0f};
    float distance = 0.0f;
};

enum class NavPathStatus : uint8_t { Complete, Partial, Invalid };

struct NavPath {
    std::vector<glm::vec3> corners; // from the start, mapped onto the mesh, to the end
    NavPathStatus status = NavPathStatus::Invalid;

    float Length() const;
};

} // namespace eng
