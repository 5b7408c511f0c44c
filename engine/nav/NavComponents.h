// Registers the navigation components with the content registry under the names scenes use:
// "NavSurface" and "NavAgent".
#pragma once

namespace eng {

class Registry;

void RegisterNavComponents(Registry& registry);

} // namespace eng
