/*
 * Makes the fishing components known to the engine's registry, together with named operations that
 * forward to their public methods.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/fishing/ADFish.h"
#include "game/fishing/ADFishSpawner.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner.h"
#include "game/fishing/FishSpawner_Tutorial.h"
#include "game/fishing/GoldenFish.h"
#include "game/fishing/HPBar.h"
#include "game/fishing/SwimTrack.h"

namespace game {

void RegisterFishing(eng::Registry& r) {
    using eng::CallArg;
    r.Register<Fish>();
    r.Register<HPBar>();
    r.Register<SwimTrack>();
    r.Register<FishSpawner>();
    r.Register<FishSpawner_Tutorial>();
    r.Register<GoldenFish>();
    r.Register<ADFish>();
    r.Register<ADFishSpawner>();
    // These operations ignore their argument; only checkLevel below reads one.
    r.RegisterOp<Fish>("DeactiveOutline", [](Fish& c, const CallArg&) { c.DeactiveOutline(); });
    r.RegisterOp<Fish>("SetToIdle", [](Fish& c, const CallArg&) { c.SetToIdle(); });
    r.RegisterOp<Fish>("SetForceJump", [](Fish& c, const CallArg&) { c.SetForceJump(); });
    // This is how a lesson step can reach the spawner by name; repeated calls are harmless to its
    // listeners because the method ignores all but the first.
    r.RegisterOp<FishSpawner_Tutorial>(
        "OnTutorialTargeted", [](FishSpawner_Tutorial& c, const CallArg&) { c.OnTutorialTargeted(); });
    r.RegisterOp<FishSpawner>("checkLevel",
                              [](FishSpawner& c, const CallArg& a) { c.checkLevel(a.AsInt(1)); });
}

} // namespace game
