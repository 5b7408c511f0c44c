#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/aquarium/TankCalculator.h"
#include "game/core/PointRandomiser.h"

namespace game {

void RegisterAquarium(eng::Registry& r) {
    r.RegisterBase<TankCalculator>();
    r.Register<TankCalculator_Cube>();
    r.Register<TankCalculator_Cylinder>();
    r.Register<PointRandomiser>();
    r.RegisterOp<PointRandomiser>("Randomise",
                                  [](PointRandomiser& c, const eng::CallArg&) { c.Randomise(); });
}

} // namespace game
