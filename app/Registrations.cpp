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
#include "engine/ui/UiRegistration.h"
#include "engine/ui/UiSystem.h"
#include "game/Registration.h"
#include "game/core/PointerTaps.h"

namespace app {

void RegisterAll(eng::Engine& engine) {
    engine.State<eng::Input>();
    engine.State<eng::PhysicsWorld>();
    engine.State<eng::NavSystem>();
    eng::UseWalkableColliders(engine);
    engine.State<eng::AnimationSystem>();
    engine.State<eng::UiSystem>();
    engine.State<eng::AudioSystem>();
    engine.State<eng::ContentLibrary>();
    engine.State<eng::SceneManager>();

    auto& components = engine.State<eng::Registry>();
    eng::RegisterPhysicsComponents(components);
    eng::RegisterNavComponents(components);
    eng::RegisterAnimationTypes(engine);
    eng::RegisterUiComponents(components);
    eng::RegisterAudioTypes(components);
    eng::RegisterRenderComponents(components);
    game::RegisterGame(engine);
    game::UsePointerTaps(engine);
}

} // namespace app
