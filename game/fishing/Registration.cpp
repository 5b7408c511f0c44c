#include "game/fishing/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner.h"
#include "game/fishing/HPBar.h"

namespace game {

void RegisterFishing(eng::Engine& engine) {
    using eng::CallArg;
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<Fish>("Fish");
    r.Register<HPBar>("HPBar");
    r.Register<FishSpawner>("FishSpawner");
    r.RegisterOp<Fish>("DeactiveOutline", [](Fish& c, const CallArg&) { c.DeactiveOutline(); });
    r.RegisterOp<Fish>("SetToIdle", [](Fish& c, const CallArg&) { c.SetToIdle(); });
    r.RegisterOp<Fish>("SetForceJump", [](Fish& c, const CallArg&) { c.SetForceJump(); });
    r.RegisterOp<FishSpawner>("checkLevel", [](FishSpawner& c, const CallArg& a) { c.checkLevel(a.AsInt(1)); });
}

} // namespace game
