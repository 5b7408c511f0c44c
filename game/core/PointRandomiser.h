// A set of random points inside a swim area, for scattering things (pick-ups, decorations).
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

class TankCalculator;

class PointRandomiser : public eng::Component {
public:
    eng::Ref<TankCalculator> Calculator;
    int32_t Count = 0;
    std::vector<glm::vec3> Data; // world points

    // Fills Data with Count points, each the area's position plus one of its spawn offsets.
    void Randomise();

    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
