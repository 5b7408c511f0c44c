// Engine-internal state of one started routine.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace eng {

class Component;
class Scheduler;

inline constexpr int32_t kNoSlot = -1;

struct RoutineTask {
    Scheduler* scheduler = nullptr;
    RoutineHandle id = 0;
    Component* owner = nullptr;
    std::vector<Routine::Handle> stack; // innermost routine last
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    uint64_t waitFrame = 0;
    uint64_t waitSerial = 0; // names the current wait; queue entries of earlier waits are stale
    uint64_t order = 0;      // start order: routines due in the same pass resume in this order
    std::function<bool()> condition;
    int32_t heapPos = kNoSlot;
    int32_t ownerPrev = kNoSlot, ownerNext = kNoSlot; // the owner's routines, in start order
    uint32_t generation = 0;
    bool inUse = false;
    bool running = false;
    bool dead = false;
    bool pushedChild = false;
};

} // namespace eng
