/*
 * Finds the item container a collider belongs to and tells whether it is the player's.
 */
#include "game/cash/PlayerContact.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/items/IItemContainer.h"

namespace game {

std::pair<IItemContainer*, eng::Component*> ContainerOf(eng::GameObject& object) {
    // Starts at the object itself and climbs, so the nearest live container wins over one on a
    // higher parent.
    for (eng::GameObject* g = &object; g; g = g->Parent())
        for (const auto& c : g->Components())
            if (!c->IsDestroyed())
                if (auto* container = dynamic_cast<IItemContainer*>(c.get())) return {container, c.get()};
    return {nullptr, nullptr};
}

bool IsPlayerCarrier(eng::Collider& other) {
    // The tag is read from the collider's own object, not from the parent holding the container.
    if (!other.Object().CompareTag("Carrier")) return false;
    const IItemContainer* container = ContainerOf(other.Object()).first;
    return container && container->IsPlayer();
}

} // namespace game
