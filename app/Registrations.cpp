/*
 * Prepares an engine for the game: it creates the engine modules, fills the component and asset
 * registries, adds the named UI operations and then lets the game register itself. RunSession and
 * CheckContent both call RegisterAll before they load content, so a check sees the same registered
 * names as a real run.
 */
#include "app/Registrations.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/ColliderNavSources.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/UiRegistration.h"
#include "engine/ui/UiSystem.h"
#include "game/Registration.h"
#include "game/core/PointerTaps.h"

namespace app {

namespace {
// The game drives labels and images through these names (game/ui/UiBindings.h).
void RegisterUiOps(eng::ComponentRegistry& r) {
    using eng::CallArg;
    // Operations are registered per component type, so the one name "SetText" serves both flat
    // text and 3D labels.
    r.RegisterOp<eng::Text>("SetText", [](eng::Text& t, const CallArg& a) { t.text = a.AsString(); });
    r.RegisterOp<eng::TextLabel3D>("SetText", [](eng::TextLabel3D& t, const CallArg& a) { t.text = a.AsString(); });
    // Writes only the w channel, so the graphic keeps its colour while it fades.
    r.RegisterOp<eng::Graphic>("SetAlpha",
                               [](eng::Graphic& g, const CallArg& a) { g.color.w = a.AsFloat(1.0f); });
    r.RegisterOp<eng::Image>("SetFill",
                             [](eng::Image& i, const CallArg& a) { i.SetFillAmount(a.AsFloat()); });
    r.RegisterOp<eng::Image>("SetSprite", [](eng::Image& i, const CallArg& a) { i.sprite = a.AsString(); });
}
} // namespace

void RegisterAll(eng::Engine& engine) {
    // The returned references are dropped here; the calls are made so that the modules exist from
    // now on.
    engine.State<eng::Input>();
    engine.State<eng::PhysicsWorld>();
    engine.State<eng::NavSystem>();
    // Comes after the physics world and the navigation system, so both exist when it runs.
    eng::UseWalkableColliders(engine);
    engine.State<eng::AnimationSystem>();
    engine.State<eng::UiSystem>();
    engine.State<eng::AudioSystem>();
    engine.State<eng::ContentLibrary>();
    engine.State<eng::SceneManager>();

    // These references are still used after later calls that take the engine, so this relies on
    // State handing out objects that do not move.
    auto& components = engine.State<eng::ComponentRegistry>();
    auto& assets = engine.State<eng::AssetRegistry>();
    eng::RegisterPhysicsComponents(components);
    eng::RegisterNavComponents(components);
    eng::RegisterAnimationTypes(engine);
    eng::RegisterUiComponents(components);
    eng::RegisterAudioTypes(components, assets);
    eng::RegisterRenderComponents(components);
    // The operations are tied to text, label and image types, so they follow the registration of
    // the engine's components.
    RegisterUiOps(components);
    // The game registers last, when the engine's modules and component types are already in place.
    game::RegisterGame(engine);
    game::UsePointerTaps(engine);
}

} // namespace app
