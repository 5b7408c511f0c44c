// The player as pads, zones, piles and gates see it: an item container that is the player and
// says when it stands still (OnDeplete true) or steers again (false). Put it on an object tagged
// "Carrier" with a collider.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/items/IItemContainer.h"

namespace test {

struct StandInPlayer : eng::Component, game::IItemContainer {
    bool player = true;
    DepleteEvent onDeplete;
    glm::vec3 BasePos() const override { return Object().Position(); }
    bool GetItems(game::ItemType, game::Item*&) override { return false; }
    std::vector<game::ItemType> GetContainingTypes() const override { return {}; }
    bool HasItemType(game::ItemType) const override { return false; }
    int32_t ItemCount(game::ItemType) const override { return 0; }
    bool IsPlayer() const override { return player; }
    DepleteEvent& OnDeplete() override { return onDeplete; }
};

} // namespace test
