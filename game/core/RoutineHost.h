// A host for routines that must outlive the object that starts them: it creates itself on a
// run-wide object on first use and forgets itself when destroyed.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class RoutineHost : public eng::Component {
public:
    static RoutineHost& Instance();
    static eng::RoutineHandle RunRoutine(eng::Routine routine);

    void OnDestroy() override;
};

} // namespace game
