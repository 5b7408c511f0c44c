// Draws a primitive shape with the object's transform. Shapes are centred on the object: a unit
// box, a sphere of diameter 1, a cylinder of diameter 1 and height 1, a capsule of diameter 1 and
// height 2 (a standing figure), and a 1 x 1 plane in x/z facing +y. A colour with alpha below 1 is
// drawn translucent, after everything opaque.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace eng {

enum class PrimitiveShape : int32_t { Box, Sphere, Cylinder, Capsule, Plane };
inline constexpr std::array<std::string_view, 5> kPrimitiveShapeNames = {"Box", "Sphere", "Cylinder",
                                                                         "Capsule", "Plane"};

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half sizes
};

class MeshRenderer : public Component {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec4 color{1.0f};
    bool castShadows = true;
    bool receiveShadows = true;
    MaterialProperties properties;

    // "_Color" is the main colour; every other name is a material property.
    void SetColor(std::string_view name, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view name = "_Color") const;
    void SetFloat(std::string_view name, float value) { properties.SetFloat(name, value); }
    float GetFloat(std::string_view name, float def = 0.0f) const { return properties.GetFloat(name, def); }
    void SetTextureOffset(std::string_view name, const glm::vec2& v) { properties.SetTextureOffset(name, v); }
    glm::vec2 GetTextureOffset(std::string_view name) const { return properties.GetTextureOffset(name); }

    bool IsTransparent() const { return color.w < 1.0f; }
    // Half sizes of the shape before the transform.
    static glm::vec3 LocalExtents(PrimitiveShape shape);
    Bounds WorldBounds() const;

    void Fields(FieldVisitor& v) override;
};

} // namespace eng
