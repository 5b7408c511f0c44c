// A coloured rim drawn around the meshes of the object and its children while enabled.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class Outline : public Component {
public:
    glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};
    float width = 0.04f; // world units

    void Fields(FieldVisitor& v) override;
};

} // namespace eng
