// A light source. A directional light shines along the object's forward axis (+z); the renderer
// lights the scene with the first enabled one and shadows it when `shadows` is set.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

enum class LightType : int32_t { Directional, Point };
inline constexpr std::array<std::string_view, 2> kLightTypeNames = {"Directional", "Point"};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    glm::vec4 color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f; // point lights
    bool shadows = true;

    void Fields(FieldVisitor& v) override;
};

} // namespace eng
