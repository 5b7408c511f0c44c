/*
 * Adds the analytics component, RetentionEvent, to the engine's registry.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/analytics/RetentionEvent.h"

namespace game {

void RegisterAnalytics(eng::Registry& r) {
    r.Register<RetentionEvent>();
}

} // namespace game
