/*
 * Refresh switches the child objects on or off by the player's held count, and runs once at start
 * and again on each inventory event.
 */
#include "game/player/PackStack.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/player/PlayerController.h"

namespace game {

void PackStack::OnStart() {
    if (PlayerController* player = Object().GetComponentInParent<PlayerController>())
        listener_ = player->OnInventoryUpdate.Add(this, [this](ItemType, int32_t) { Refresh(); });
    Refresh();
}

void PackStack::OnDestroy() {
    if (PlayerController* player = Object().GetComponentInParent<PlayerController>())
        player->OnInventoryUpdate.Remove(listener_);
}

void PackStack::Refresh() {
    const PlayerController* player = Object().GetComponentInParent<PlayerController>();
    const int32_t held = player ? std::max(0, player->InventoryItems) : 0;
    const auto& slices = Object().Children();
    // With 7 held and 5 slices Shown is 5; with 2 held only the first two children stay on. No
    // player or a negative count shows none.
    Shown = std::min<int32_t>(held, static_cast<int32_t>(slices.size()));
    for (size_t i = 0; i < slices.size(); ++i)
        slices[i]->SetActive(static_cast<int32_t>(i) < Shown);
}

} // namespace game
