/*
 * Registers the tank, the new-fish panel and the swim areas, with TankCalculator as the base of
 * the cube and cylinder forms.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/aquarium/Aquarium.h"
#include "game/aquarium/ShowCasePanel.h"
#include "game/aquarium/TankCalculator.h"

namespace game {

void RegisterAquarium(eng::Registry& r) {
    r.RegisterBase<TankCalculator>();
    r.Register<TankCalculator_Cube>();
    r.Register<TankCalculator_Cylinder>();
    r.Register<Aquarium>();
    r.Register<ShowCasePanel>();
}

} // namespace game
