// Axis-aligned rectangles and 2D affine maps of the UI model. A rectangle is kept as its lower-left
// corner and size (y up, like the screen).
#pragma once
#include <glm/glm.hpp>

namespace eng {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    // Edges count as inside, so neighbouring buttons share their border pixel and a zero-size
    // rectangle still contains its own point.
    bool Contains(glm::vec2 p) const {
        const glm::vec2 lo = glm::min(min, Max());
        const glm::vec2 hi = glm::max(min, Max());
        return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y;
    }
    // The point at normalised coordinates (0,0 = lower left, 1,1 = upper right).
    glm::vec2 PointAt(glm::vec2 normalised) const { return min + size * normalised; }
    bool operator==(const Rect&) const = default;
};

// A 2D affine map as a 3x3 matrix (columns: x axis, y axis, translation).
using Affine2 = glm::mat3;

inline glm::vec2 Apply(const Affine2& m, glm::vec2 p) {
    return glm::vec2(m * glm::vec3(p, 1.0f));
}

} // namespace eng
