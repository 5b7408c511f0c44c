// A swim area's steering suggestion for a fish at one point.
#pragma once
#include <glm/glm.hpp>

namespace game {

struct FishMoveData {
    glm::vec3 Direction{0.0f, 0.0f, 1.0f}; // not normalised: a box corner gives a diagonal
    float AngleOffset = 0.0f;              // degrees taken off the fish's random spread
    bool IsInside = true;
};

} // namespace game
