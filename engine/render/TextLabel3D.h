// Text placed in the world at the object's position, always facing the viewer. `size` is the
// height of a line in world units, so labels shrink with distance like the objects they name.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class TextLabel3D : public Component {
public:
    std::string text;
    float size = 0.5f;
    glm::vec4 color{1.0f};
    std::string font; // "" the regular face; a name with "Bold" or "Golden" the bold face

    void Fields(FieldVisitor& v) override;
};

} // namespace eng
