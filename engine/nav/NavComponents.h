// Registers the navigation components with the content registry under the names scenes use:
// "NavSurface" and "NavAgent".
#pragma once

namespace eng {

class ComponentRegistry;

void RegisterNavComponents(ComponentRegistry& registry);

} // namespace eng
