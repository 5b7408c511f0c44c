// What takers (tanks, storages, pay-to-unlock spots) see of anything that holds items.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "game/economy/ItemType.h"

namespace game {

class Item;

class IItemContainer {
public:
    // (container, stopped): the holder started moving (false) or stood still (true).
    using DepleteEvent = eng::Event<IItemContainer&, bool>;

    virtual ~IItemContainer() = default;
    // Where items taken from the container fly from.
    virtual glm::vec3 BasePos() const = 0;
    // Takes one item of `Type` out; false, with no item, when none is held.
    virtual bool GetItems(ItemType Type, Item*& TargetFish) = 0;
    virtual std::vector<ItemType> GetContainingTypes() const = 0;
    virtual bool HasItemType(ItemType Type) const = 0;
    virtual int32_t ItemCount(ItemType Type) const = 0;
    virtual bool IsPlayer() const = 0;
    virtual DepleteEvent& OnDeplete() = 0;
};

} // namespace game
