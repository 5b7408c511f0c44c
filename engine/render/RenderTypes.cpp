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

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<TextLabel3D>("TextLabel3D");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<Outline>("Outline");
    registry.Register<Light>("Light");
}

} // namespace eng
