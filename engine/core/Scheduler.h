// Routines and timed calls of one engine. Waiting work sits where its pass finds it without a scan:
// timed calls and seconds-waiting routines in a min-heap per clock, the other waits in a queue per
// kind, and a handle names its task's slot directly. Internal to the engine (engine/core).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineTask.h"
#include "engine/core/Time.h"

namespace eng {

class Component;

struct TimedCall {
    Component* owner = nullptr;
    std::string name;
    double due = 0.0;
    float period = -1.0f; // < 0: once
    uint64_t seq = 0;
    uint64_t frameAdded = 0;
    std::function<void()> fn;
    int32_t heapPos = kNoSlot;
    int32_t ownerPrev = kNoSlot, ownerNext = kNoSlot;
    bool inUse = false;
    bool running = false;
    bool dead = false;
};

// A binary min-heap of slot numbers whose items remember their place (`heapPos`), so any item
// leaves in O(log n).
template <class Item, class Less> class SlotHeap {
public:
    explicit SlotHeap(std::deque<Item>& slots) : slots_(slots) {}
    bool Empty() const { return heap_.empty(); }
    size_t Size() const { return heap_.size(); }
    int32_t Top() const { return heap_.front(); }
    void Push(int32_t slot);
    void Remove(int32_t slot);
    void Clear() { heap_.clear(); }

private:
    bool Before(int32_t a, int32_t b) const { return Less{}(slots_[a], slots_[b]); }
    void Place(size_t i, int32_t slot) {
        heap_[i] = slot;
        slots_[slot].heapPos = static_cast<int32_t>(i);
    }
    void Up(size_t i);
    void Down(size_t i);
    std::deque<Item>& slots_;
    std::vector<int32_t> heap_;
};

class Scheduler {
public:
    explicit Scheduler(const Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const { return liveTasks_; }
    // Called by the wait awaitables: the task waits, and goes where its pass will find it.
    void Wait(RoutineTask& t, WaitKind kind, double seconds, std::function<bool()> condition);

    void Invoke(Component& owner, std::string name, float delay, float period, std::function<void()> fn);
    void Cancel(const Component& owner, std::string_view name, bool all);
    bool IsInvoking(const Component& owner, std::string_view name, bool any) const;

    // The passes of a frame (docs/frame.md says when each runs).
    void RunPhysicsStepWaits();
    void RunDueTimedCalls();
    void RunFrameWaits(); // next frame, seconds (scaled and unscaled) and conditions
    void RunEndOfFrameWaits();

    // Destroys every routine frame and drops every timed call (the engine's end).
    void Clear();

private:
    struct Entry {
        int32_t slot;
        uint64_t serial; // the wait (or call) it was made for
        uint64_t order;  // the task's start order
    };
    static bool StartOrder(const Entry& a, const Entry& b) { return a.order < b.order; }
    struct UntilEarlier {
        bool operator()(const RoutineTask& a, const RoutineTask& b) const {
            return a.until != b.until ? a.until < b.until : a.order < b.order;
        }
    };
    struct DueEarlier {
        bool operator()(const TimedCall& a, const TimedCall& b) const {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        }
    };

    void Drive(RoutineTask& t);
    void Kill(RoutineTask& t);   // stops a task: at once, or when its driver next gets control
    void Finish(RoutineTask& t); // frees a stopped task that is not running
    void Unlink(RoutineTask& t);
    bool Waiting(const Entry& e) const; // the entry still names the task's current wait
    void ResumeInStartOrder(std::vector<Entry>& due);
    void RunQueue(std::vector<Entry>& queue);
    void UnlinkCall(TimedCall& c);
    void DropCall(TimedCall& c, int32_t slot);
    void FreeCall(int32_t slot);
    std::vector<Entry> Take();
    void GiveBack(std::vector<Entry>&& v);

    const Time& time_;
    std::deque<RoutineTask> tasks_; // a deque, so a task never moves while its routine runs
    std::vector<int32_t> freeTasks_;
    size_t liveTasks_ = 0;
    uint64_t nextOrder_ = 0;
    uint64_t nextSerial_ = 0;
    SlotHeap<RoutineTask, UntilEarlier> seconds_{tasks_};
    SlotHeap<RoutineTask, UntilEarlier> unscaledSeconds_{tasks_};
    std::vector<Entry> nextFrame_, endOfFrame_, physicsStep_, until_;

    std::deque<TimedCall> calls_;
    std::vector<int32_t> freeCalls_;
    SlotHeap<TimedCall, DueEarlier> timed_{calls_};
    uint64_t nextTimedSeq_ = 0;

    // Scratch lists for the passes, reused from frame to frame (a pass may run inside another).
    std::vector<std::vector<Entry>> spare_;
};

} // namespace eng
