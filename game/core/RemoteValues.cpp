/*
 * Keeps the bound service in the engine's state, which owns it; binding again destroys the
 * previous one.
 */
#include "game/core/RemoteValues.h"

namespace game {

RemoteValues* Remote::Get() {
    // Uses Current, not Get, so that a lookup with no engine running yields nullptr.
    eng::Engine* engine = eng::Engine::Current();
    return engine ? engine->State<Remote>().values_.get() : nullptr;
}

void Remote::Bind(std::unique_ptr<RemoteValues> values) {
    eng::Engine::Get().State<Remote>().values_ = std::move(values);
}

} // namespace game
