/*
 * Sends the name "_Color" to the renderer's own colour and other names to its property lists, and
 * derives a world box from the shape's half sizes and the object's matrix.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace eng {

void MeshRenderer::SetColor(std::string_view name, const glm::vec4& value) {
    if (name == "_Color")
        color = value;
    else
        properties.SetColor(name, value);
}

glm::vec4 MeshRenderer::GetColor(std::string_view name) const {
    // A property that was never set reads as white, the default of the property list.
    return name == "_Color" ? color : properties.GetColor(name);
}

glm::vec3 MeshRenderer::LocalExtents(PrimitiveShape s) {
    switch (s) {
    case PrimitiveShape::Capsule:
        return {0.5f, 1.0f, 0.5f};
    case PrimitiveShape::Plane:
        return {0.5f, 0.0f, 0.5f};
    default:
        return glm::vec3(0.5f);
    }
}

Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4 m = Object().LocalToWorld();
    const glm::vec3 e = LocalExtents(shape);
    // Each world half size is the sum of the absolute projections of the local half axes.
    glm::vec3 out(0.0f);
    // A unit box turned 45 degrees about y gets 0.5 * 0.707 from each of two axes, so 0.707 in x
    // and z.
    for (int axis = 0; axis < 3; ++axis)
        out += glm::abs(glm::vec3(m[axis])) * e[axis];
    return {glm::vec3(m[3]), out};
}

void MeshRenderer::Fields(FieldVisitor& v) {
    v.Enum("Shape", shape, kPrimitiveShapeNames);
    v.Field("Color", color);
    v.Field("CastShadows", castShadows);
    v.Field("ReceiveShadows", receiveShadows);
    properties.Fields(v);
}

} // namespace eng
