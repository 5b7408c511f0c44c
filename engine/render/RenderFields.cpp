// Field lists of the small render components.
#include "engine/core/Fields.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"

namespace eng {

// Each method passes its component's members to the visitor under fixed string names, so one list
// serves whatever the visitor does with them. Renaming a string changes the name the visitor sees,
// while the Light type also passes its table of names.
void TextLabel3D::Fields(FieldVisitor& v) {
    v.Field("Text", text);
    v.Field("Size", size);
    v.Field("Color", color);
    v.Field("Font", font);
}

void SpriteRenderer::Fields(FieldVisitor& v) {
    v.Field("Sprite", sprite);
    v.Field("Color", color);
    v.Field("Size", size);
}

void Outline::Fields(FieldVisitor& v) {
    v.Field("Color", color);
    v.Field("Width", width);
}

void Light::Fields(FieldVisitor& v) {
    v.Enum("Type", type, kLightTypeNames);
    v.Field("Color", color);
    v.Field("Intensity", intensity);
    v.Field("Range", range);
    v.Field("Shadows", shadows);
}

} // namespace eng
