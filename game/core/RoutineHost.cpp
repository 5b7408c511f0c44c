/*
 * Keeps one routine host per engine, found through a reference in the engine's state and created
 * on demand.
 */
#include "game/core/RoutineHost.h"

#include "engine/core/Engine.h"

namespace game {

namespace {
struct RoutineHostState {
    eng::Ref<RoutineHost> instance;
};
} // namespace

RoutineHost& RoutineHost::Instance(eng::Engine& engine) {
    auto& state = engine.State<RoutineHostState>();
    // A host that has been destroyed reads as null here, so the next request builds a new one.
    if (RoutineHost* live = state.instance.Get()) return *live;
    eng::GameObject* object = engine.CreateObject("RoutineHost");
    engine.MarkPersistent(object);
    RoutineHost* host = object->AddComponent<RoutineHost>();
    state.instance = host;
    return *host;
}

eng::RoutineHandle RoutineHost::RunRoutine(eng::Engine& engine, eng::Routine routine) {
    return Instance(engine).StartRoutine(std::move(routine));
}

void RoutineHost::StopWorldRoutines(eng::Engine& engine) {
    if (RoutineHost* live = engine.State<RoutineHostState>().instance.Get()) live->StopAllRoutines();
}

void RoutineHost::OnDestroy() {
    auto& state = GetEngine().State<RoutineHostState>();
    // Only the registered host clears the reference; another instance being destroyed must leave
    // the current one in place.
    if (state.instance.Get() == this) state.instance.Reset();
}

} // namespace game
