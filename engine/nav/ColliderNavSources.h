// Feeds colliders marked walkable into the navmesh, so a scene's ground needs no separate
// navigation surfaces. The mesh is rebuilt when the set of walkable colliders changes.
#pragma once

namespace eng {

class Engine;

void UseWalkableColliders(Engine& engine);

} // namespace eng
