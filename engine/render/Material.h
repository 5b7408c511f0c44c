// Named material properties of a renderer: floats, colours and texture offsets, as shaders and
// game code address them ("_Color", "_SpecColor", "_GrayHeight", "_MainTex"). Reading a property
// that was never set gives the caller's default.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class FieldVisitor;

template <class T> struct NamedProperty {
    std::string name;
    T value{};
    void Fields(FieldVisitor& v);
};

class MaterialProperties {
public:
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float def = 0.0f) const;
    bool HasFloat(std::string_view name) const;
    void SetColor(std::string_view name, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view name, const glm::vec4& def = glm::vec4(1.0f)) const;
    bool HasColor(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const glm::vec2& value);
    glm::vec2 GetTextureOffset(std::string_view name, const glm::vec2& def = glm::vec2(0.0f)) const;

    // Content lists: "FloatProperties", "ColorProperties", "TextureOffsets", each of {Name, Value}.
    void Fields(FieldVisitor& v);

    std::vector<NamedProperty<float>> floats;
    std::vector<NamedProperty<glm::vec4>> colors;
    std::vector<NamedProperty<glm::vec2>> textureOffsets;
};

} // namespace eng
