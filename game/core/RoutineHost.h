// A host for routines that must outlive the object that starts them: it creates itself on a
// run-wide object on first use and forgets itself when destroyed. Its routines belong to the world
// they were started in: the hub stops them at a world change, right after the save, because what
// they would still write lands under keys made from the world key, which is the next world's by
// then.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class RoutineHost : public eng::Component {
public:
    static RoutineHost& Instance(eng::Engine& engine);
    static eng::RoutineHandle RunRoutine(eng::Engine& engine, eng::Routine routine);
    // Stops every routine of the live host (creates none).
    static void StopWorldRoutines(eng::Engine& engine);

    void OnDestroy() override;
};

} // namespace game
