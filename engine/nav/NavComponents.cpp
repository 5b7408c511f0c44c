#include "engine/nav/NavComponents.h"

#include "engine/content/Registry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"

namespace eng {

void RegisterNavComponents(ComponentRegistry& registry) {
    registry.Register<NavSurface>("NavSurface");
    registry.Register<NavAgent>("NavAgent");
}

} // namespace eng
