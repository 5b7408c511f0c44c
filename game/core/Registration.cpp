/*
 * Makes the core component and data types known to the engine's registry, so that content can
 * refer to them. It holds no state of its own: a single function receives the registry and runs
 * straight through the list. Scene components come first, then the triggers and call forwarders,
 * then the scriptable values, events and timer. A new type of this folder that content should be
 * able to use needs its header included here and a line in the list.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/core/CallbackForwarders.h"
#include "game/core/DelayedActions.h"
#include "game/core/EventCall.h"
#include "game/core/HysteresisTrigger.h"
#include "game/core/HysteresisTriggerChild.h"
#include "game/core/LevelLoad.h"
#include "game/core/LoaderScreen.h"
#include "game/core/ParticlePool.h"
#include "game/core/PointRandomiser.h"
#include "game/core/RoutineHost.h"
#include "game/core/SaveKey.h"
#include "game/core/SceneHelpers.h"
#include "game/core/ScriptableBoolListener.h"
#include "game/core/ScriptableEvent.h"
#include "game/core/ScriptableTimer.h"
#include "game/core/ScriptableTimerDisplayer.h"
#include "game/core/ScriptableValue.h"
#include "game/core/Timer.h"
#include "game/core/TimerEvent.h"

namespace game {

void RegisterCore(eng::Registry& r) {
    r.Register<PointRandomiser>();
    // PointRandomiser declares no Bind of its own, unlike PooledComponent, so its operation is
    // attached here. The call argument is ignored, because the number of points comes from the
    // component's Count field.
    r.RegisterOp<PointRandomiser>("Randomise",
                                  [](PointRandomiser& c, const eng::CallArg&) { c.Randomise(); });
    r.Register<LevelLoad>();
    r.Register<LoaderScreen>();
    r.Register<SaveKey>();
    r.Register<SaveKey_Manual>();
    r.Register<SaveKey_Aquarium>();
    r.Register<SaveKey_WorldSwitch>();
    r.Register<ScriptableBoolListener>();
    r.Register<Timer>();
    r.Register<ScriptableTimerDisplayer>();
    r.Register<TimerEvent>();
    r.Register<DelayedActionRunner>();
    r.Register<DelayedActionSequence>();
    r.Register<ActionRepeater>();
    r.Register<RoutineHost>();
    // ParticlePool derives from PooledComponent, and the base stands before the derived type here.
    r.Register<PooledComponent>();
    r.Register<ParticlePool>();
    r.Register<AssetPreload>();
    r.Register<Deactivator>();
    r.Register<SelfDisabler>();
    r.Register<SnapToObject>();

    r.Register<HysteresisTrigger>();
    r.Register<HysteresisTriggerChild>();
    // These two go in through RegisterBase, not Register, ahead of the concrete forwarders that
    // follow.
    r.RegisterBase<CallForwarder>();
    r.RegisterBase<ContactForwarder>();
    r.Register<CreateForwarder>();
    r.Register<StartForwarder>();
    r.Register<EnableForwarder>();
    r.Register<DisableForwarder>();
    r.Register<DestroyForwarder>();
    r.Register<TapForwarder>();
    r.Register<AnimationEventForwarder>();
    r.Register<TriggerEnterForwarder>();
    r.Register<TriggerStayForwarder>();
    r.Register<TriggerExitForwarder>();
    r.Register<TriggerEnterWithSelfForwarder>();
    r.Register<CollisionStayForwarder>();
    r.Register<CollisionExitForwarder>();
    r.Register<EventCall>();

    r.Register<ScriptableInt>();
    r.Register<ScriptableFloat>();
    r.Register<ScriptableBool>();
    r.Register<ScriptableString>();
    r.Register<ScriptableColor>();
    r.Register<ScriptableURL>();
    r.Register<ScriptableGroundRVButtonState>();
    r.Register<ScriptableEvent>();
    r.Register<GameEvent>();
    r.Register<ScriptableTimer>();
}

} // namespace game
