/*
 * Advances a texture offset stored in the renderer's own material properties. Properties looks the
 * renderer up on each call, so Offset and OnUpdate work on the same value and no copy is kept
 * here.
 */
#include "game/ui/MaterialTiling.h"

#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void MaterialTiling::Fields(eng::FieldVisitor& v) {
    v.Value("Speed", Speed);
}

eng::MaterialProperties* MaterialTiling::Properties() const {
    // A line renderer takes precedence when the object has both kinds.
    if (auto* line = Object().GetComponent<eng::LineRenderer>()) return &line->properties;
    if (auto* mesh = Object().GetComponent<eng::MeshRenderer>()) return &mesh->properties;
    return nullptr;
}

glm::vec2 MaterialTiling::Offset() const {
    const eng::MaterialProperties* p = Properties();
    return p ? p->GetTextureOffset(kMainTexProperty) : glm::vec2(0.0f);
}

void MaterialTiling::OnUpdate() {
    eng::MaterialProperties* p = Properties();
    const float dt = GetEngine().GetTime().delta;
    if (!p || dt <= 0.0f) return;
    // Wrapping works for negative speeds too: 0.1 - 0.25 = -0.15 becomes 0.85.
    const glm::vec2 next = glm::fract(p->GetTextureOffset(kMainTexProperty) + Speed * dt);
    p->SetTextureOffset(kMainTexProperty, next);
}

} // namespace game
