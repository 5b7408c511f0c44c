/*
 * Runs coroutine routines and delayed calls against the engine's clock. Start drives a routine at
 * once up to its first wait; Wait then files the task in a heap or queue by kind, and the pass for
 * that kind takes it out and resumes it through Drive. Tasks and calls live in reusable slots, and
 * a live one is also linked into its owner's list. Queue entries of stopped tasks are not searched
 * for: each entry carries a serial number, and Waiting rejects those that no longer match. Work
 * stopped while it runs is only marked dead and unlinked, and its driver frees it on return.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"

namespace eng {

namespace {

// Slack in seconds, so that rounding in a summed clock does not cost a frame: a wait until 1.0 is
// served at 0.9999995, because adding the slack reaches past 1.0.
constexpr double kTimeEpsilon = 1e-6;

// A routine handle is its task's slot and the slot's generation, so a stale handle names nothing.
RoutineHandle MakeHandle(int32_t slot, uint32_t generation) {
    // Generation 2 in slot 5 gives 0x0000000200000005. The slot goes through uint32_t so that
    // widening cannot spread a sign bit into the generation.
    return (static_cast<uint64_t>(generation) << 32) | static_cast<uint32_t>(slot);
}

int32_t SlotOf(const RoutineTask& t) {
    return static_cast<int32_t>(t.id & 0xffffffffu);
}

// Goes from the top of the stack down: a child frame may refer to locals of the parent that awaits
// it, so the parent must be destroyed after it.
void DestroyFrames(RoutineTask& t) {
    for (auto it = t.stack.rbegin(); it != t.stack.rend(); ++it)
        it->destroy();
    t.stack.clear();
}

} // namespace

// ---- the heap ---------------------------------------------------------------------------------

template <class Item, class Less> void SlotHeap<Item, Less>::Push(int32_t slot) {
    heap_.push_back(slot);
    // The slot is already in the vector; Place is called for its other effect, recording heapPos,
    // which Remove relies on.
    Place(heap_.size() - 1, slot);
    Up(heap_.size() - 1);
}

template <class Item, class Less> void SlotHeap<Item, Less>::Remove(int32_t slot) {
    // A slot that is not in the heap has a negative heapPos, so removing it is a no-op. DropCall
    // relies on this for calls already popped by a pass.
    const int32_t pos = slots_[slot].heapPos;
    if (pos < 0) return;
    slots_[slot].heapPos = kNoSlot;
    const int32_t last = heap_.back();
    heap_.pop_back();
    // The removed item was itself the last one, so there is no hole to fill.
    if (last == slot) return;
    Place(static_cast<size_t>(pos), last);
    // The item moved into the hole comes from another branch, so it may belong above or below. At
    // most one of the two calls moves it; Down reads heapPos again because Up may have changed it.
    Up(static_cast<size_t>(pos));
    Down(static_cast<size_t>(slots_[last].heapPos));
}

template <class Item, class Less> void SlotHeap<Item, Less>::Up(size_t i) {
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!Before(heap_[i], heap_[parent])) return;
        const int32_t a = heap_[i], b = heap_[parent];
        Place(i, b);
        Place(parent, a);
        i = parent;
    }
}

template <class Item, class Less> void SlotHeap<Item, Less>::Down(size_t i) {
    const size_t n = heap_.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n) return;
        // The earlier of the two children must rise, or it would end up below a later sibling. For
        // item 1 the children are 3 and 4.
        if (child + 1 < n && Before(heap_[child + 1], heap_[child])) ++child;
        if (!Before(heap_[child], heap_[i])) return;
        const int32_t a = heap_[i], b = heap_[child];
        Place(i, b);
        Place(child, a);
        i = child;
    }
}

// ---- routines ---------------------------------------------------------------------------------

void detail::SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds,
                     std::function<bool()> until) {
    RoutineTask* t = h.promise().task;
    if (t) t->scheduler->Wait(*t, kind, seconds, std::move(until));
}

// The parent must already belong to a task. The child's frame passes to that task's stack while
// the parent stays suspended; control returns to Drive, which sees pushedChild and resumes the
// child next.
void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    RoutineTask* t = parent.promise().task;
    Handle child = Release();
    child.promise().task = t;
    t->stack.push_back(child);
    t->pushedChild = true;
    t->kind = WaitKind::None;
}

Scheduler::Scheduler(const Time& time) : time_(time) {}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (RoutineTask& t : tasks_)
        if (t.inUse) DestroyFrames(t);
    tasks_.clear();
    freeTasks_.clear();
    liveTasks_ = 0;
    // Clearing a heap empties only its own list of slots and never reads the items, so it works
    // after the tasks are gone.
    seconds_.Clear();
    unscaledSeconds_.Clear();
    nextFrame_.clear();
    endOfFrame_.clear();
    physicsStep_.clear();
    until_.clear();
    calls_.clear();
    freeCalls_.clear();
    timed_.Clear();
}

// Returns 0 when nothing is left to name: an invalid routine, a destroyed owner, or a routine that
// ended or was stopped before Start returned.
RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid() || owner.IsDestroyed()) return 0;
    int32_t slot;
    if (!freeTasks_.empty()) {
        slot = freeTasks_.back();
        freeTasks_.pop_back();
    } else {
        slot = static_cast<int32_t>(tasks_.size());
        tasks_.emplace_back();
    }
    RoutineTask& t = tasks_[static_cast<size_t>(slot)];
    t.scheduler = this;
    t.inUse = true;
    t.id = MakeHandle(slot, ++t.generation);
    t.owner = &owner;
    t.kind = WaitKind::None;
    // Serials handed out by Wait begin at 1, so no queue entry left by the slot's previous task
    // can match before the new task waits.
    t.waitSerial = 0;
    t.order = ++nextOrder_;
    t.running = t.dead = t.pushedChild = false;
    auto h = routine.Release();
    h.promise().task = &t;
    t.stack.push_back(h);
    // Appends to the owner's list: the slot goes into the old tail's next link, or into the head
    // when the list is empty. The list therefore stays in start order.
    t.ownerPrev = owner.routineTail_;
    t.ownerNext = kNoSlot;
    (owner.routineTail_ != kNoSlot ? tasks_[static_cast<size_t>(owner.routineTail_)].ownerNext
                                   : owner.routineHead_) = slot;
    owner.routineTail_ = slot;
    ++owner.routineCount_;
    ++liveTasks_;
    // Copied before driving, because the routine may end at once and its slot be taken by another
    // task with a new id.
    const RoutineHandle id = t.id;
    Drive(t); // runs to its first wait at once
    return IsRunning(id) ? id : 0;
}

// Resumes the top frame until the task waits, ends or is stopped. If A awaits B and B waits, A
// runs, B is pushed and runs, and the loop breaks. When B's wait is over, B finishes, is popped,
// and A goes on within the same call.
void Scheduler::Drive(RoutineTask& t) {
    t.running = true;
    while (!t.stack.empty() && !t.dead) {
        auto h = t.stack.back();
        // Cleared before the resume, so that what is read afterwards was set by this resume alone.
        t.pushedChild = false;
        t.kind = WaitKind::None;
        h.resume();
        if (h.done()) {
            h.destroy();
            t.stack.pop_back();
            continue;
        }
        if (t.pushedChild) continue;
        break;
    }
    t.running = false;
    // Covers both endings. A task that ran out is counted off and unlinked here; one stopped
    // during its run already was, and now only has its frames freed.
    if (t.stack.empty() || t.dead) Kill(t);
}

void Scheduler::Unlink(RoutineTask& t) {
    Component* owner = t.owner;
    // A null owner marks a task already unlinked. Kill gets here twice for a task stopped while it
    // runs.
    if (!owner) return;
    (t.ownerPrev != kNoSlot ? tasks_[static_cast<size_t>(t.ownerPrev)].ownerNext : owner->routineHead_) =
        t.ownerNext;
    (t.ownerNext != kNoSlot ? tasks_[static_cast<size_t>(t.ownerNext)].ownerPrev : owner->routineTail_) =
        t.ownerPrev;
    t.ownerPrev = t.ownerNext = kNoSlot;
    --owner->routineCount_;
    t.owner = nullptr;
}

void Scheduler::Kill(RoutineTask& t) {
    if (!t.dead) {
        t.dead = true;
        --liveTasks_;
    }
    // The owner forgets the task at once, even one that is running: the owner may be gone before
    // the task's driver gets control back.
    Unlink(t);
    // Frames cannot be destroyed while one of them is executing. Drive calls Kill again once
    // running is false.
    if (!t.running) Finish(t);
}

void Scheduler::Finish(RoutineTask& t) {
    if (!t.inUse) return;
    const int32_t slot = SlotOf(t);
    // The wait kind tells which heap holds the task, so it must stay untouched until this point.
    // Entries in the plain queues are left behind for Waiting to reject.
    if (t.heapPos != kNoSlot) (t.kind == WaitKind::Seconds ? seconds_ : unscaledSeconds_).Remove(slot);
    t.inUse = false; // before the frames go: their destructors may start or stop routines
    t.kind = WaitKind::None;
    DestroyFrames(t);
    // Freed last, so a routine started by one of those destructors cannot take this slot while its
    // stack is still being emptied.
    freeTasks_.push_back(slot);
}

void Scheduler::Stop(RoutineHandle handle) {
    const auto slot = static_cast<size_t>(handle & 0xffffffffu);
    if (!handle || slot >= tasks_.size()) return;
    RoutineTask& t = tasks_[slot];
    if (t.inUse && t.id == handle && !t.dead) Kill(t);
}

void Scheduler::StopAll(const Component& owner) {
    // Always the current first one: killing a task unlinks it, in start order.
    while (owner.routineHead_ != kNoSlot)
        Kill(tasks_[static_cast<size_t>(owner.routineHead_)]);
}

// True for a waiting task as well as an executing one. It turns false as soon as the task is
// stopped, even if its body has not yet given up control.
bool Scheduler::IsRunning(RoutineHandle handle) const {
    const auto slot = static_cast<size_t>(handle & 0xffffffffu);
    if (!handle || slot >= tasks_.size()) return false;
    const RoutineTask& t = tasks_[slot];
    return t.inUse && t.id == handle && !t.dead;
}

void Scheduler::Wait(RoutineTask& t, WaitKind kind, double seconds, std::function<bool()> condition) {
    if (t.dead) return; // stopped from inside its own body: ends here
    const int32_t slot = SlotOf(t);
    assert(t.heapPos == kNoSlot && "a running routine is in no queue");
    t.kind = kind;
    t.waitFrame = time_.frame;
    t.condition = std::move(condition);
    // A new serial for each wait makes any older queue entry of this task fail in Waiting.
    t.waitSerial = ++nextSerial_;
    const Entry entry{slot, t.waitSerial, t.order};
    switch (kind) {
    case WaitKind::Seconds:
        // Stored as an absolute time: 0.5 seconds asked at 2.0 is due at 2.5. A zero or negative
        // wait is due at once, yet RunFrameWaits still holds it until a later frame.
        t.until = time_.time + seconds;
        seconds_.Push(slot);
        break;
    case WaitKind::UnscaledSeconds:
        t.until = time_.unscaledTime + seconds;
        unscaledSeconds_.Push(slot);
        break;
    case WaitKind::NextFrame:
        nextFrame_.push_back(entry);
        break;
    case WaitKind::EndOfFrame:
        endOfFrame_.push_back(entry);
        break;
    case WaitKind::PhysicsStep:
        physicsStep_.push_back(entry);
        break;
    case WaitKind::Until:
        until_.push_back(entry);
        break;
    case WaitKind::None:
        break;
    }
}

bool Scheduler::Waiting(const Entry& e) const {
    const RoutineTask& t = tasks_[static_cast<size_t>(e.slot)];
    // The running test keeps a pass started from inside a routine from resuming that same routine
    // again. The serial test also covers a slot that now belongs to another task.
    return t.inUse && !t.dead && !t.running && t.waitSerial == e.serial;
}

// Hands out an empty list that keeps its earlier capacity. It leaves the pool while in use, so a
// nested pass gets a different one.
std::vector<Scheduler::Entry> Scheduler::Take() {
    if (spare_.empty()) return {};
    std::vector<Entry> v = std::move(spare_.back());
    spare_.pop_back();
    return v;
}

void Scheduler::GiveBack(std::vector<Entry>&& v) {
    v.clear();
    spare_.push_back(std::move(v));
}

void Scheduler::ResumeInStartOrder(std::vector<Entry>& due) {
    // Usually sorted already: routines that wait again each frame queue up in the order they ran.
    if (!std::is_sorted(due.begin(), due.end(), StartOrder)) std::sort(due.begin(), due.end(), StartOrder);
    // A task resumed earlier in the pass may stop one that comes later.
    for (const Entry& e : due)
        if (Waiting(e)) Drive(tasks_[static_cast<size_t>(e.slot)]);
}

// Makes no frame check, unlike RunFrameWaits: a routine that waits again during this pass is due
// at the next call, even within the same frame.
void Scheduler::RunQueue(std::vector<Entry>& queue) {
    if (queue.empty()) return;
    std::vector<Entry> due = Take();
    due.swap(queue); // waits registered while these run go to the next pass
    due.erase(std::remove_if(due.begin(), due.end(), [this](const Entry& e) { return !Waiting(e); }),
              due.end());
    ResumeInStartOrder(due);
    GiveBack(std::move(due));
}

void Scheduler::RunPhysicsStepWaits() {
    RunQueue(physicsStep_);
}

void Scheduler::RunEndOfFrameWaits() {
    RunQueue(endOfFrame_);
}

void Scheduler::RunFrameWaits() {
    auto nothingDue = [](const SlotHeap<RoutineTask, UntilEarlier>& heap,
                         const std::deque<RoutineTask>& tasks, double now) {
        return heap.Empty() || now + kTimeEpsilon < tasks[static_cast<size_t>(heap.Top())].until;
    };
    // The top of each heap is its earliest wait, so looking at the two tops is enough to skip the
    // whole pass.
    if (nextFrame_.empty() && until_.empty() && nothingDue(seconds_, tasks_, time_.time) &&
        nothingDue(unscaledSeconds_, tasks_, time_.unscaledTime))
        return;
    const uint64_t frame = time_.frame;
    // A wait registered during this frame is served from the next one on.
    auto registeredEarlier = [&](const Entry& e) {
        return tasks_[static_cast<size_t>(e.slot)].waitFrame < frame;
    };
    std::vector<Entry> due = Take();

    // Compacts the queue in place. With one old entry, one from this frame and one outdated, the
    // first goes to due, the second moves to index 0 and the third is dropped.
    size_t keep = 0;
    for (size_t i = 0; i < nextFrame_.size(); ++i) {
        const Entry e = nextFrame_[i];
        if (!Waiting(e)) continue;
        if (registeredEarlier(e))
            due.push_back(e);
        else
            nextFrame_[keep++] = e;
    }
    nextFrame_.resize(keep);

    auto takeDue = [&](SlotHeap<RoutineTask, UntilEarlier>& heap, double now) {
        // Waits registered this frame are set aside until the loop ends. Pushed back at once, a
        // zero-second wait would return to the top and the loop would never finish.
        std::vector<Entry> held = Take();
        while (!heap.Empty()) {
            const int32_t slot = heap.Top();
            const RoutineTask& t = tasks_[static_cast<size_t>(slot)];
            if (now + kTimeEpsilon < t.until) break;
            // The task must be out of the heap before it resumes, since Wait asserts that a
            // running routine is in no queue.
            heap.Remove(slot);
            const Entry e{slot, t.waitSerial, t.order};
            (registeredEarlier(e) ? due : held).push_back(e);
        }
        for (const Entry& e : held)
            heap.Push(e.slot);
        GiveBack(std::move(held));
    };
    takeDue(seconds_, time_.time);
    takeDue(unscaledSeconds_, time_.unscaledTime);

    // Conditions are asked in start order, all before any routine of this pass resumes.
    until_.erase(std::remove_if(until_.begin(), until_.end(), [this](const Entry& e) { return !Waiting(e); }),
                 until_.end());
    if (!std::is_sorted(until_.begin(), until_.end(), StartOrder))
        std::sort(until_.begin(), until_.end(), StartOrder);
    keep = 0;
    const size_t asked = until_.size(); // a condition may add waits; they stay for the next frame
    for (size_t i = 0; i < asked; ++i) {
        // A copy, reached by index: a condition may append to until_ and move its storage.
        const Entry e = until_[i];
        if (!Waiting(e)) continue;
        RoutineTask& t = tasks_[static_cast<size_t>(e.slot)];
        if (!registeredEarlier(e)) {
            until_[keep++] = e;
            continue;
        }
        // Held outside the task while it runs: the condition may stop its own routine.
        std::function<bool()> condition = std::move(t.condition);
        const bool ready = !condition || condition();
        // The condition may have stopped this routine and its slot may already serve another task,
        // so the condition is handed back only after this check.
        if (!Waiting(e)) continue;
        if (ready) {
            due.push_back(e);
        } else {
            t.condition = std::move(condition);
            until_[keep++] = e;
        }
    }
    // Removes only the gap between the kept entries and those added meanwhile. With keep 2, asked
    // 4 and size 5, entries 2 and 3 go and the new one moves to index 2.
    until_.erase(until_.begin() + static_cast<std::ptrdiff_t>(keep),
                 until_.begin() + static_cast<std::ptrdiff_t>(asked));

    // Next-frame, timed and condition waits resume as one list, so start order holds across the
    // kinds.
    ResumeInStartOrder(due);
    GiveBack(std::move(due));
}

// ---- timed calls ------------------------------------------------------------------------------

void Scheduler::Invoke(Component& owner, std::string name, float delay, float period,
                       std::function<void()> fn) {
    if (owner.IsDestroyed()) return;
    int32_t slot;
    if (!freeCalls_.empty()) {
        slot = freeCalls_.back();
        freeCalls_.pop_back();
    } else {
        slot = static_cast<int32_t>(calls_.size());
        calls_.emplace_back();
    }
    TimedCall& c = calls_[static_cast<size_t>(slot)];
    c.owner = &owner;
    c.name = std::move(name);
    // Counts on the scaled clock, and a negative delay is treated as zero.
    c.due = time_.time + std::max(0.0f, delay);
    c.period = period;
    // Breaks ties between equal due times in order of scheduling, and lets a pass notice that a
    // slot has been reused.
    c.seq = ++nextTimedSeq_;
    c.frameAdded = time_.frame;
    c.fn = std::move(fn);
    c.inUse = true;
    c.running = c.dead = false;
    c.ownerPrev = owner.timedTail_;
    c.ownerNext = kNoSlot;
    (owner.timedTail_ != kNoSlot ? calls_[static_cast<size_t>(owner.timedTail_)].ownerNext
                                 : owner.timedHead_) = slot;
    owner.timedTail_ = slot;
    ++owner.timedCount_;
    timed_.Push(slot);
}

void Scheduler::UnlinkCall(TimedCall& c) {
    Component* owner = c.owner;
    if (!owner) return;
    (c.ownerPrev != kNoSlot ? calls_[static_cast<size_t>(c.ownerPrev)].ownerNext : owner->timedHead_) =
        c.ownerNext;
    (c.ownerNext != kNoSlot ? calls_[static_cast<size_t>(c.ownerNext)].ownerPrev : owner->timedTail_) =
        c.ownerPrev;
    c.ownerPrev = c.ownerNext = kNoSlot;
    --owner->timedCount_;
    c.owner = nullptr;
}

void Scheduler::FreeCall(int32_t slot) {
    TimedCall& c = calls_[static_cast<size_t>(slot)];
    // What the call captured goes last, after the slot is free: its destructors may schedule or
    // cancel calls.
    std::function<void()> fn = std::move(c.fn);
    c.fn = nullptr;
    c.inUse = false;
    freeCalls_.push_back(slot);
}

void Scheduler::DropCall(TimedCall& c, int32_t slot) {
    c.dead = true;
    UnlinkCall(c);
    timed_.Remove(slot);
    // Freeing a running call would destroy the function while it executes, so RunDueTimedCalls
    // frees it after the function returns.
    if (!c.running) FreeCall(slot);
}

void Scheduler::Cancel(const Component& owner, std::string_view name, bool all) {
    for (int32_t slot = owner.timedHead_; slot != kNoSlot;) {
        TimedCall& c = calls_[static_cast<size_t>(slot)];
        // Read before the drop, because UnlinkCall resets the links.
        const int32_t next = c.ownerNext;
        if (all || c.name == name) DropCall(c, slot);
        slot = next;
    }
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name, bool any) const {
    for (int32_t slot = owner.timedHead_; slot != kNoSlot;) {
        const TimedCall& c = calls_[static_cast<size_t>(slot)];
        if (any || c.name == name) return true;
        slot = c.ownerNext;
    }
    return false;
}

void Scheduler::RunDueTimedCalls() {
    const uint64_t frame = time_.frame;
    const double now = time_.time;
    if (timed_.Empty() || calls_[static_cast<size_t>(timed_.Top())].due > now + kTimeEpsilon) return;
    // Due calls in order of due time, then of scheduling; a call made this frame waits for the next.
    std::vector<Entry> due = Take();
    std::vector<Entry> held = Take();
    while (!timed_.Empty()) {
        const int32_t slot = timed_.Top();
        const TimedCall& c = calls_[static_cast<size_t>(slot)];
        if (c.due > now + kTimeEpsilon) break;
        // Due calls all leave the heap before the first one runs, so calls scheduled or cancelled
        // by a callback do not disturb this loop. The held ones go back afterwards, or a zero
        // delay would keep it going for ever.
        timed_.Remove(slot);
        (c.frameAdded < frame ? due : held).push_back({slot, c.seq, c.seq});
    }
    for (const Entry& e : held)
        timed_.Push(e.slot);
    GiveBack(std::move(held));

    for (const Entry& e : due) {
        // Growing a deque at its end leaves references valid, so c survives callbacks that
        // schedule more calls.
        TimedCall& c = calls_[static_cast<size_t>(e.slot)];
        if (!c.inUse || c.dead || c.seq != e.serial) continue; // cancelled by an earlier call
        if (c.period < 0) {
            // A one-time call leaves its owner's list before it runs, so during its own callback
            // IsInvoking no longer counts it and Cancel does not reach it.
            c.dead = true;
            UnlinkCall(c);
        } else {
            // The minimum step makes the due time advance even for a zero period. Missed beats are
            // not made up one by one: due 1.0, period 0.5 and now 3.2 gives 1.5, raised to 3.2, so
            // the call runs once now and again at the next pass.
            c.due += std::max(c.period, 1e-4f);
            if (c.due < now) c.due = now;
            // Back in the heap before the callback, so a callback that cancels its own repetition
            // finds it there and removes it.
            timed_.Push(e.slot);
        }
        c.running = true;
        c.fn();
        c.running = false;
        if (c.dead) FreeCall(e.slot);
    }
    GiveBack(std::move(due));
}

} // namespace eng
