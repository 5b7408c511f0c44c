/*
 * Enters the game core's scene helpers into two registries held as engine state: components into
 * ComponentRegistry, and EventCall into StateBehaviourRegistry. Because the registries belong to
 * the engine passed in, each engine needs its own call.
 */
#include "game/core/SceneHelperRegistration.h"

#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/core/CallbackForwarders.h"
#include "game/core/EventCall.h"
#include "game/core/HysteresisTrigger.h"
#include "game/core/HysteresisTriggerChild.h"

namespace game {

void RegisterSceneHelpers(eng::Engine& engine) {
    auto& r = engine.State<eng::ComponentRegistry>();
    // The string is the name content uses for the type, so renaming a class here must leave its
    // string alone unless the content changes with it.
    r.Register<HysteresisTrigger>("HysteresisTrigger");
    r.Register<HysteresisTriggerChild>("HysteresisTriggerChild");
    r.Register<CreateForwarder>("CreateForwarder");
    r.Register<StartForwarder>("StartForwarder");
    r.Register<EnableForwarder>("EnableForwarder");
    r.Register<DisableForwarder>("DisableForwarder");
    r.Register<DestroyForwarder>("DestroyForwarder");
    r.Register<TapForwarder>("TapForwarder");
    r.Register<AnimationEventForwarder>("AnimationEventForwarder");
    r.Register<TriggerEnterForwarder>("TriggerEnterForwarder");
    r.Register<TriggerStayForwarder>("TriggerStayForwarder");
    r.Register<TriggerExitForwarder>("TriggerExitForwarder");
    r.Register<TriggerEnterWithSelfForwarder>("TriggerEnterWithSelfForwarder");
    r.Register<CollisionStayForwarder>("CollisionStayForwarder");
    r.Register<CollisionExitForwarder>("CollisionExitForwarder");
    // EventCall is a state behaviour rather than a component, hence the other registry.
    engine.State<eng::StateBehaviourRegistry>().Register<EventCall>("EventCall");
}

} // namespace game
