#include "game/aquarium/Registration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/aquarium/TankCalculator.h"
#include "game/core/PointRandomiser.h"

namespace game {

void RegisterAquarium(eng::Engine& engine) {
    auto& r = engine.State<eng::ComponentRegistry>();
    r.Register<TankCalculator_Cube>("TankCalculator_Cube");
    r.Register<TankCalculator_Cylinder>("TankCalculator_Cylinder");
    r.Register<PointRandomiser>("PointRandomiser");
    r.RegisterOp<PointRandomiser>("Randomise",
                                  [](PointRandomiser& c, const eng::CallArg&) { c.Randomise(); });
}

} // namespace game
