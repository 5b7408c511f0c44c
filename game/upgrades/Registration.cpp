/*
 * Registers the multiplier meter and the level ring with the operations that content may call on
 * them.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/upgrades/MultiplierMeter.h"

namespace game {

void RegisterUpgrades(eng::Registry& r) {
    using eng::CallArg;
    r.Register<MultiplierMeter>();
    r.Register<LevelProgress_Circle>();
    // The multiplier StopMeter returns is dropped here; this call only halts the needle.
    r.RegisterOp<MultiplierMeter>("StopMeter", [](MultiplierMeter& c, const CallArg&) { c.StopMeter(); });
    r.RegisterOp<LevelProgress_Circle>(
        "Fill_Change", [](LevelProgress_Circle& c, const CallArg& a) { c.Fill_Change(a.AsFloat()); });
}

} // namespace game
