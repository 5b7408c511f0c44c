/*
 * Ties both navigation component types to the registry passed in, keeping no state itself.
 */
#include "engine/nav/NavComponents.h"

#include "engine/content/Registry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"

namespace eng {

void RegisterNavComponents(Registry& registry) {
    registry.Register<NavSurface>();
    registry.Register<NavAgent>();
}

} // namespace eng
