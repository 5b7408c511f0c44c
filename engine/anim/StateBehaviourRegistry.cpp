/*
 * Makes a behaviour by calling the factory registered under a name; an unknown name gives null
 * instead of throwing.
 */
#include "engine/anim/StateBehaviourRegistry.h"

namespace eng {

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(std::string_view name,
                                                               const StateBehaviour* settings) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second(settings);
}

} // namespace eng
