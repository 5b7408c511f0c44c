/*
 * Hands nine component types to the registry in a single call, one template instantiation per
 * type. The list is explicit, so a new render component needs its header included here and its own
 * line in the function before this call registers it.
 */
#include "engine/render/RenderTypes.h"

#include "engine/content/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/render/TrailRenderer.h"

namespace eng {

void RegisterRenderComponents(Registry& registry) {
    registry.Register<Camera>();
    registry.Register<MeshRenderer>();
    registry.Register<ParticleEffect>();
    registry.Register<LineRenderer>();
    registry.Register<TrailRenderer>();
    registry.Register<TextLabel3D>();
    registry.Register<SpriteRenderer>();
    registry.Register<Outline>();
    registry.Register<Light>();
}

} // namespace eng
