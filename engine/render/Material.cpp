/*
 * Stores named floats, colours and texture offsets in three separate lists, searched from the
 * front by exact name. The setters share SetValue, and the getters and Has checks share FindValue,
 * so the three kinds behave alike and one name may exist in several lists.
 */
#include "engine/render/Material.h"

#include "engine/core/Fields.h"

namespace eng {

namespace {

// The result points into the vector, so it must be used before the list next changes; the getters
// copy the value at once.
template <class T> const T* FindValue(const std::vector<NamedProperty<T>>& list, std::string_view name) {
    for (const auto& p : list)
        if (p.name == name) return &p.value;
    return nullptr;
}

// Overwriting a match keeps names unique among entries added here. The lists are public, so a
// duplicate pushed directly would stay hidden behind the first.
template <class T> void SetValue(std::vector<NamedProperty<T>>& list, std::string_view name, const T& value) {
    for (auto& p : list)
        if (p.name == name) {
            p.value = value;
            return;
        }
    list.push_back({std::string(name), value});
}

} // namespace

template <class T> void NamedProperty<T>::Fields(FieldVisitor& v) {
    v.Field("Name", name);
    v.Field("Value", value);
}
// The template body is visible only in this source file, so each value type used elsewhere needs
// an instantiation here to link.
template struct NamedProperty<float>;
template struct NamedProperty<glm::vec4>;
template struct NamedProperty<glm::vec2>;

void MaterialProperties::SetFloat(std::string_view name, float value) {
    SetValue(floats, name, value);
}
float MaterialProperties::GetFloat(std::string_view name, float def) const {
    const float* v = FindValue(floats, name);
    return v ? *v : def;
}
bool MaterialProperties::HasFloat(std::string_view name) const {
    return FindValue(floats, name) != nullptr;
}
void MaterialProperties::SetColor(std::string_view name, const glm::vec4& value) {
    SetValue(colors, name, value);
}
glm::vec4 MaterialProperties::GetColor(std::string_view name, const glm::vec4& def) const {
    const glm::vec4* v = FindValue(colors, name);
    return v ? *v : def;
}
bool MaterialProperties::HasColor(std::string_view name) const {
    return FindValue(colors, name) != nullptr;
}
void MaterialProperties::SetTextureOffset(std::string_view name, const glm::vec2& value) {
    SetValue(textureOffsets, name, value);
}
glm::vec2 MaterialProperties::GetTextureOffset(std::string_view name, const glm::vec2& def) const {
    const glm::vec2* v = FindValue(textureOffsets, name);
    return v ? *v : def;
}

void MaterialProperties::Fields(FieldVisitor& v) {
    v.List("FloatProperties", floats);
    v.List("ColorProperties", colors);
    v.List("TextureOffsets", textureOffsets);
}

} // namespace eng
