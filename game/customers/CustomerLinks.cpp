#include "game/customers/CustomerLinks.h"

#include "engine/core/Engine.h"

namespace game {

CustomerLinks& CustomerLinks::Of(eng::Engine& engine) {
    return engine.State<CustomerLinks>();
}

} // namespace game
