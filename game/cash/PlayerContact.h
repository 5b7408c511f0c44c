// Who touched a pad or a zone: the item container a collider belongs to (its own object or a
// parent), and whether that is the player.
#pragma once
#include <utility>

namespace eng {
class Collider;
class Component;
class GameObject;
} // namespace eng

namespace game {

class IItemContainer;

// The container and the component that is it, or two nullptrs.
std::pair<IItemContainer*, eng::Component*> ContainerOf(eng::GameObject& object);
// Tagged "Carrier", and the carrier is the player.
bool IsPlayerCarrier(eng::Collider& other);

} // namespace game
