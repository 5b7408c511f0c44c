#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/aquarium/Aquarium.h"
#include "game/aquarium/ShowCasePanel.h"
#include "game/aquarium/TankCalculator.h"
#include "game/core/PointRandomiser.h"
#include "game/customers/CustomerManager.h"
#include "game/customers/StandPoint.h"

namespace game {

void RegisterAquarium(eng::Registry& r) {
    r.RegisterBase<TankCalculator>();
    r.Register<TankCalculator_Cube>();
    r.Register<TankCalculator_Cylinder>();
    r.Register<PointRandomiser>();
    r.RegisterOp<PointRandomiser>("Randomise",
                                  [](PointRandomiser& c, const eng::CallArg&) { c.Randomise(); });
    r.Register<Aquarium>();
    r.Register<ShowCasePanel>();
    // The tank's customer side lives in the customers folder but is registered with the tanks.
    r.Register<CustomerManager>();
    r.RegisterBase<CustomerStandPoint>();
    r.Register<CustomerStandPoint_Circle>();
    r.Register<CustomerStandPoint_Predefined>();
    r.Register<CustomerStandPoint_Watch>();
}

} // namespace game
