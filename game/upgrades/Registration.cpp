#include "game/upgrades/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/upgrades/MultiplierMeter.h"

namespace game {

void RegisterUpgrades(eng::Engine& engine) {
    using eng::CallArg;
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<MultiplierMeter>("MultiplierMeter");
    r.Register<LevelProgress_Circle>("LevelProgress_Circle");
    r.RegisterOp<MultiplierMeter>("StopMeter", [](MultiplierMeter& c, const CallArg&) { c.StopMeter(); });
    r.RegisterOp<LevelProgress_Circle>(
        "Fill_Change", [](LevelProgress_Circle& c, const CallArg& a) { c.Fill_Change(a.AsFloat()); });
}

} // namespace game
