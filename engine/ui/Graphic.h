// Base of the drawn UI elements (images, labels). Only graphics are hit by the pointer, and only
// when `raycastTarget` is set; the hit then travels up the tree to the nearest handler.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    static void Bind(TypeBinder<Graphic>& b); // "SetAlpha", for scene-wired calls

protected:
    void GraphicFields(FieldVisitor& v);
};

} // namespace eng
