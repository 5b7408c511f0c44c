// A flat picture in the object's x/y plane, `size` world units across, tinted by `color`.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    glm::vec4 color{1.0f};
    glm::vec2 size{1.0f};

    void Fields(FieldVisitor& v) override;
};

} // namespace eng
