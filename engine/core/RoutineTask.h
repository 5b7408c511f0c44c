// Engine-internal state of one started routine.
#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace eng {

class Component;
class Engine;

struct RoutineTask {
    Engine* engine = nullptr;
    RoutineHandle id = 0;
    Component* owner = nullptr;
    std::vector<Routine::Handle> stack; // innermost routine last
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    uint64_t waitFrame = 0;
    std::function<bool()> condition;
    bool running = false;
    bool dead = false;
    bool pushedChild = false;
};

} // namespace eng
