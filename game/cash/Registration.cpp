#include "game/cash/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/cash/Cash.h"
#include "game/cash/CashArea.h"
#include "game/cash/CashStack.h"
#include "game/cash/EntranceZone.h"
#include "game/cash/PriceTests.h"
#include "game/cash/SaveMigrations.h"

namespace game {

void RegisterCash(eng::Engine& engine) {
    using eng::CallArg;
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<Cash>("Cash");
    r.Register<CashStack>("CashStack");
    r.Register<CashArea>("CashArea");
    r.Register<DummyCashArea>("DummyCashArea");
    r.Register<EntranceZone>("EntranceZone");
    r.Register<EntranceZone_timed>("EntranceZone_timed");
    r.RegisterOp<EntranceZone>("Activate",
                               [](EntranceZone& c, const CallArg& a) { c.Activate(a.AsBool(true)); });
    r.RegisterOp<EntranceZone>("ActivatePs",
                               [](EntranceZone& c, const CallArg& a) { c.ActivatePs(a.AsBool(true)); });
    r.Register<CashAreaABTest>("CashAreaABTest");
    r.Register<SegmentsABTest>("SegmentsABTest");
    r.Register<SaveTransfer>("SaveTransfer");
    r.Register<Aquarium2KeyFixer>("Aquarium2KeyFixer");
    r.RegisterOp<CashArea>("WatchedAD", [](CashArea& c, const CallArg&) { c.WatchedAD(); });
    r.RegisterOp<CashArea>("Forcesave", [](CashArea& c, const CallArg&) { c.Forcesave(); });
    r.RegisterOp<DummyCashArea>("Unlock", [](DummyCashArea& c, const CallArg&) { c.Unlock(); });
}

} // namespace game
