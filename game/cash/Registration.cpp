/*
 * Makes the cash components known to the content registry and binds operation names to their
 * methods, so that wired calls can reach them by text.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/cash/Cash.h"
#include "game/cash/CashArea.h"
#include "game/cash/CashStack.h"
#include "game/cash/EntranceZone.h"
#include "game/cash/PriceTests.h"
#include "game/cash/SaveMigrations.h"

namespace game {

void RegisterCash(eng::Registry& r) {
    using eng::CallArg;
    r.Register<Cash>();
    r.Register<CashStack>();
    r.Register<CashArea>();
    r.Register<DummyCashArea>();
    r.Register<EntranceZone>();
    r.Register<EntranceZone_timed>();
    // The operation name is matched as text by wired content, so renaming it here breaks those
    // calls. The true given to AsBool is the fallback for the argument.
    r.RegisterOp<EntranceZone>("Activate",
                               [](EntranceZone& c, const CallArg& a) { c.Activate(a.AsBool(true)); });
    r.RegisterOp<EntranceZone>("ActivatePs",
                               [](EntranceZone& c, const CallArg& a) { c.ActivatePs(a.AsBool(true)); });
    r.Register<CashAreaABTest>();
    r.Register<SegmentsABTest>();
    r.Register<SaveTransfer>();
    r.Register<Aquarium2KeyFixer>();
    // These three operations ignore whatever argument the call carries.
    r.RegisterOp<CashArea>("WatchedAD", [](CashArea& c, const CallArg&) { c.WatchedAD(); });
    r.RegisterOp<CashArea>("Forcesave", [](CashArea& c, const CallArg&) { c.Forcesave(); });
    r.RegisterOp<DummyCashArea>("Unlock", [](DummyCashArea& c, const CallArg&) { c.Unlock(); });
}

} // namespace game
