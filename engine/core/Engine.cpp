#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cxxabi.h>
#include <deque>
#include <unordered_set>

#include "engine/core/RoutineTask.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"

namespace eng {

namespace {
thread_local Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;
} // namespace

Handleable* ResolveHandle(Handle h) {
    return g_current ? g_current->Resolve(h) : nullptr;
}

size_t detail::NextStateIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

std::string_view DemangledName(const std::type_info& t) {
    // Names are interned for the life of the program; there are few component types.
    static thread_local std::vector<std::pair<const std::type_info*, std::string>> cache;
    for (const auto& [ti, name] : cache)
        if (*ti == t) return name;
    int status = 0;
    char* raw = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : t.name();
    std::free(raw);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    cache.emplace_back(&t, std::move(name));
    return cache.back().second;
}

struct Engine::UpdateList {
    std::vector<Component*> items;
    size_t holes = 0;
    int iterating = 0;

    void Add(Component& c, int which) {
        c.listIndex_[which] = static_cast<int32_t>(items.size());
        items.push_back(&c);
    }
    void Remove(Component& c, int which) {
        const int32_t i = c.listIndex_[which];
        if (i < 0) return;
        items[static_cast<size_t>(i)] = nullptr;
        c.listIndex_[which] = -1;
        ++holes;
        Compact(which);
    }
    void Compact(int which) {
        if (iterating || holes == 0) return;
        size_t out = 0;
        for (Component* c : items) {
            if (!c) continue;
            c->listIndex_[which] = static_cast<int32_t>(out);
            items[out++] = c;
        }
        items.resize(out);
        holes = 0;
    }
};

struct TimedCall {
    Component* owner;
    std::string name;
    double due;
    float period; // < 0: once
    uint64_t seq;
    uint64_t frameAdded;
    std::function<void()> fn;
    bool dead = false;
};

struct Engine::Impl {
    struct Slot {
        Handleable* ptr = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<uint32_t> freeSlots;

    UpdateList lists[3];
    std::vector<Handle> startQueue;
    // Handles, not pointers: a queued target may already be gone (a scene unload destroys at once).
    std::vector<Handle> destroyObjects;
    std::vector<Handle> destroyComponents;
    std::unordered_set<GameObject*> detached;

    std::vector<std::unique_ptr<RoutineTask>> tasks;
    RoutineHandle nextRoutine = 0;
    int taskPasses = 0;

    std::vector<std::unique_ptr<TimedCall>> timed;
    uint64_t nextTimedSeq = 0;
    int timedPasses = 0;

    // A deque, so a hook added while a phase runs never moves the one being called.
    std::deque<std::function<void(float)>> hooks[static_cast<size_t>(Phase::Count)];
    double physicsAccumulator = 0.0;
    bool destroying = false;
};

Engine::Engine(EngineConfig config)
    : impl_(std::make_unique<Impl>()), random_(config.seed), prefs_(std::move(config.prefs)),
      clock_(std::move(config.clock)) {
    time_.fixedStep = config.fixedStep;
    if (!prefs_) prefs_ = std::make_unique<MemoryPrefs>();
    if (!clock_) clock_ = std::make_unique<ManualClock>();
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    Engine* saved = g_current;
    g_current = this;
    impl_->destroying = true;
    while (!roots_.empty())
        DestroyNow(*roots_.back());
    while (!impl_->detached.empty())
        DestroyNow(**impl_->detached.begin());
    for (auto& t : impl_->tasks)
        for (auto it = t->stack.rbegin(); it != t->stack.rend(); ++it)
            it->destroy();
    impl_->tasks.clear();
    impl_->timed.clear();
    for (auto it = stateOrder_.rbegin(); it != stateOrder_.rend(); ++it)
        states_[*it].reset();
    g_current = saved == this ? previous_ : saved;
}

bool Engine::IsShuttingDown() const {
    return impl_->destroying;
}

Engine* Engine::Current() {
    return g_current;
}

Engine& Engine::Get() {
    assert(g_current && "no engine is running");
    return *g_current;
}

void Engine::SetPrefs(std::unique_ptr<Prefs> prefs) {
    prefs_ = prefs ? std::move(prefs) : std::make_unique<MemoryPrefs>();
}

void Engine::AddPhaseHook(Phase phase, std::function<void(float)> hook) {
    impl_->hooks[static_cast<size_t>(phase)].push_back(std::move(hook));
}

// ---- handles ----------------------------------------------------------------------------------

void Engine::RegisterHandle(Handleable& h) {
    uint32_t index;
    if (!impl_->freeSlots.empty()) {
        index = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(impl_->slots.size());
        impl_->slots.push_back({});
    }
    auto& slot = impl_->slots[index];
    slot.ptr = &h;
    ++slot.generation;
    h.handle_ = {index, slot.generation};
}

void Engine::ReleaseHandle(Handleable& h) {
    auto& slot = impl_->slots[h.handle_.index];
    slot.ptr = nullptr;
    ++slot.generation;
    impl_->freeSlots.push_back(h.handle_.index);
}

Handleable* Engine::Resolve(Handle h) const {
    if (h.index == 0 || h.index >= impl_->slots.size()) return nullptr;
    const auto& slot = impl_->slots[h.index];
    if (slot.generation != h.generation || !slot.ptr || slot.ptr->destroyed_) return nullptr;
    return slot.ptr;
}

// ---- objects ----------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    GameObject* o = CreateDetached(std::move(name));
    Spawn(o, parent);
    return o;
}

GameObject* Engine::CreateDetached(std::string name) {
    auto* o = new GameObject(*this, std::move(name));
    RegisterHandle(*o);
    o->constructing_ = true;
    impl_->detached.insert(o);
    return o;
}

void Engine::Spawn(GameObject* root, GameObject* parent, int scene) {
    if (!root || !root->constructing_ || root->parent_) return;
    if (!parent) {
        SpawnRoots({root}, scene);
        return;
    }
    impl_->detached.erase(root);
    MarkLive(*root, parent->scene_);
    root->parent_ = parent;
    parent->children_.push_back(root);
    root->TransformChanged();
    if (root->activeSelf_ && parent->activeInHierarchy_) Activate(*root);
}

void Engine::SpawnRoots(const std::vector<GameObject*>& roots, int scene) {
    const int targetScene = scene == -2 ? activeScene_ : scene;
    std::vector<Handle> spawned;
    for (GameObject* root : roots) {
        if (!root || !root->constructing_ || root->parent_) continue;
        impl_->detached.erase(root);
        MarkLive(*root, targetScene);
        roots_.push_back(root);
        spawned.push_back(root->GetHandle());
    }
    // Every root is in the world before the first creation hook runs; a hook may hide or destroy
    // a root that comes later, which then stays hidden or gone.
    for (Handle h : spawned) {
        auto* root = static_cast<GameObject*>(Resolve(h));
        if (root && root->activeSelf_ && !root->activeInHierarchy_ && !root->parent_) Activate(*root);
    }
}

void Engine::MarkLive(GameObject& root, int scene) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->constructing_ = false;
        o->live_ = true;
        o->scene_ = scene;
        for (GameObject* c : o->children_)
            stack.push_back(c);
    }
}

void Engine::SetDestroyedFlags(GameObject& o) {
    o.destroyed_ = true;
    for (auto& c : o.components_)
        c->destroyed_ = true;
    for (GameObject* c : o.children_)
        SetDestroyedFlags(*c);
}

void Engine::Destroy(GameObject* o) {
    if (!o || o->destroyed_) return;
    SetDestroyedFlags(*o);
    impl_->destroyObjects.push_back(o->GetHandle());
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    impl_->destroyComponents.push_back(c->GetHandle());
}

void Engine::MarkPersistent(GameObject* o) {
    if (!o || !o->live_) return;
    if (o->parent_) o->SetParent(nullptr, true);
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        x->scene_ = kPersistentScene;
        for (GameObject* c : x->children_)
            stack.push_back(c);
    }
}

GameObject* Engine::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->destroyed_ || r->name_ != head) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* found = r->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_ || o->destroyed_) continue;
        if (o->tag_ == tag) out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

void Engine::UnloadSceneObjects(int scene) {
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (r->scene_ == scene) doomed.push_back(r);
    for (GameObject* r : doomed)
        SetDestroyedFlags(*r);
    for (GameObject* r : doomed)
        DestroyNow(*r);
}

// ---- lifecycle --------------------------------------------------------------------------------

void Engine::OnComponentAdded(Component& c) {
    RegisterHandle(c);
    GameObject& o = *c.object_;
    if (!o.live_ || !o.activeInHierarchy_) return;
    c.created_ = true;
    c.OnCreate();
    if (c.enabled_ && o.activeInHierarchy_ && !c.destroyed_) EnableComponent(c);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    GameObject& o = *c.object_;
    if (!o.live_ || !o.activeInHierarchy_ || !c.created_ || c.destroyed_) return;
    if (c.enabled_ && !c.activeEnabled_)
        EnableComponent(c);
    else if (!c.enabled_ && c.activeEnabled_)
        DisableComponent(c);
}

void Engine::OnActiveChanged(GameObject& o) {
    if (!o.live_) return;
    const bool shouldBeActive = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    if (shouldBeActive && !o.activeInHierarchy_)
        Activate(o);
    else if (!shouldBeActive && o.activeInHierarchy_)
        Deactivate(o);
}

void Engine::OnParentChanged(GameObject& o, GameObject* oldParent) {
    if (!o.live_) {
        if (o.parent_)
            impl_->detached.erase(&o);
        else
            impl_->detached.insert(&o);
        return;
    }
    if (!oldParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    if (!o.parent_) {
        roots_.push_back(&o);
    } else {
        std::vector<GameObject*> stack{&o};
        while (!stack.empty()) {
            GameObject* x = stack.back();
            stack.pop_back();
            x->scene_ = o.parent_->scene_;
            for (GameObject* c : x->children_)
                stack.push_back(c);
        }
    }
    OnActiveChanged(o);
}

void Engine::Activate(GameObject& o) {
    o.activeInHierarchy_ = true;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (!c.created_) {
            c.created_ = true;
            c.OnCreate();
            if (!o.activeInHierarchy_) return;
        }
        if (c.enabled_ && !c.activeEnabled_ && !c.destroyed_) EnableComponent(c);
        if (!o.activeInHierarchy_) return;
    }
    const std::vector<GameObject*> children = o.children_;
    for (GameObject* child : children) {
        if (!o.activeInHierarchy_) return;
        if (child->parent_ == &o && child->activeSelf_ && !child->activeInHierarchy_ && !child->destroyed_)
            Activate(*child);
    }
}

void Engine::Deactivate(GameObject& o) {
    o.activeInHierarchy_ = false;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.activeEnabled_) DisableComponent(c);
        if (c.routineCount_) StopAllRoutines(c);
    }
    const std::vector<GameObject*> children = o.children_;
    for (GameObject* child : children)
        if (child->parent_ == &o && child->activeInHierarchy_) Deactivate(*child);
}

void Engine::EnableComponent(Component& c) {
    c.activeEnabled_ = true;
    c.OnEnable();
    if (!c.activeEnabled_ || c.destroyed_) return;
    if (!c.started_) {
        if (!c.startQueued_) {
            c.startQueued_ = true;
            impl_->startQueue.push_back(c.GetHandle());
        }
    } else if (!c.inLists_) {
        c.inLists_ = true;
        for (int w = 0; w < 3; ++w)
            if (c.hooks_ & (1 << w)) impl_->lists[w].Add(c, w);
    }
}

void Engine::DisableComponent(Component& c) {
    if (c.inLists_) {
        c.inLists_ = false;
        for (int w = 0; w < 3; ++w)
            impl_->lists[w].Remove(c, w);
    }
    c.activeEnabled_ = false;
    c.OnDisable();
}

void Engine::ProcessStarts() {
    for (int round = 0; round < 64 && !impl_->startQueue.empty(); ++round) {
        std::vector<Handle> queue;
        queue.swap(impl_->startQueue);
        for (Handle h : queue) {
            auto* c = static_cast<Component*>(Resolve(h));
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->activeEnabled_) continue;
            c->started_ = true;
            c->OnStart();
            if (c->activeEnabled_ && !c->inLists_ && !c->destroyed_) {
                c->inLists_ = true;
                for (int w = 0; w < 3; ++w)
                    if (c->hooks_ & (1 << w)) impl_->lists[w].Add(*c, w);
            }
        }
    }
}

void Engine::DestroyNow(GameObject& o) {
    SetDestroyedFlags(o);
    if (o.activeInHierarchy_) Deactivate(o);
    // Children first, then this object's components, in reverse order of adding.
    while (!o.children_.empty())
        DestroyNow(*o.children_.back());
    for (auto it = o.components_.rbegin(); it != o.components_.rend(); ++it) {
        Component& c = **it;
        if (c.routineCount_) StopAllRoutines(c);
        if (c.timedCount_) CancelInvoke(c, {}, true);
        if (c.created_) {
            c.created_ = false;
            c.OnDestroy();
        }
    }
    if (o.parent_) {
        auto& siblings = o.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &o), siblings.end());
        o.parent_ = nullptr;
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    }
    impl_->detached.erase(&o);
    for (auto& c : o.components_) {
        for (int w = 0; w < 3; ++w)
            impl_->lists[w].Remove(*c, w);
        ReleaseHandle(*c);
    }
    o.components_.clear();
    ReleaseHandle(o);
    delete &o;
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& o = *c.object_;
    if (c.activeEnabled_) DisableComponent(c);
    if (c.routineCount_) StopAllRoutines(c);
    if (c.timedCount_) CancelInvoke(c, {}, true);
    if (c.created_) {
        c.created_ = false;
        c.OnDestroy();
    }
    for (int w = 0; w < 3; ++w)
        impl_->lists[w].Remove(c, w);
    auto it =
        std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) {
        ReleaseHandle(c);
        o.components_.erase(it);
    }
}

void Engine::ProcessDestroys() {
    // Destroyed targets fail Resolve, so the slot itself tells whether the target still exists.
    auto stillThere = [this](Handle h) -> Handleable* {
        if (h.index == 0 || h.index >= impl_->slots.size()) return nullptr;
        const auto& slot = impl_->slots[h.index];
        return slot.generation == h.generation ? slot.ptr : nullptr;
    };
    for (int round = 0; round < 16; ++round) {
        if (impl_->destroyObjects.empty() && impl_->destroyComponents.empty()) return;
        std::vector<Handle> comps;
        comps.swap(impl_->destroyComponents);
        std::vector<Handle> objects;
        objects.swap(impl_->destroyObjects);
        for (Handle h : comps)
            if (Handleable* c = stillThere(h)) DestroyComponentNow(*static_cast<Component*>(c));
        for (Handle h : objects)
            if (Handleable* o = stillThere(h)) DestroyNow(*static_cast<GameObject*>(o));
    }
}

void Engine::SendAppFocus(bool focused) {
    ForEachLiveComponent([&](Component& c) {
        if (c.created_ && c.object_->activeInHierarchy_) c.OnAppFocus(focused);
    });
}
void Engine::SendAppPause(bool paused) {
    ForEachLiveComponent([&](Component& c) {
        if (c.created_ && c.object_->activeInHierarchy_) c.OnAppPause(paused);
    });
}
void Engine::SendAppQuit() {
    ForEachLiveComponent([&](Component& c) {
        if (c.created_ && c.object_->activeInHierarchy_) c.OnAppQuit();
    });
}

// ---- routines ---------------------------------------------------------------------------------

namespace {
void DestroyFrames(RoutineTask& t) {
    for (auto it = t.stack.rbegin(); it != t.stack.rend(); ++it)
        it->destroy();
    t.stack.clear();
}

} // namespace

void detail::SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds,
                     std::function<bool()> until) {
    RoutineTask* t = h.promise().task;
    if (!t) return;
    const Time& time = t->engine->GetTime();
    t->kind = kind;
    t->waitFrame = time.frame;
    t->condition = std::move(until);
    if (kind == WaitKind::Seconds)
        t->until = time.time + seconds;
    else if (kind == WaitKind::UnscaledSeconds)
        t->until = time.unscaledTime + seconds;
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    RoutineTask* t = parent.promise().task;
    Handle child = Release();
    child.promise().task = t;
    t->stack.push_back(child);
    t->pushedChild = true;
    t->kind = WaitKind::None;
}

void Engine::Drive(RoutineTask& t) {
    t.running = true;
    while (!t.stack.empty() && !t.dead) {
        auto h = t.stack.back();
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
    if (t.stack.empty() || t.dead) {
        DestroyFrames(t);
        if (t.owner) --t.owner->routineCount_;
        t.dead = true;
        t.owner = nullptr;
    }
}

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid() || owner.destroyed_) return 0;
    auto task = std::make_unique<RoutineTask>();
    task->engine = this;
    task->id = ++impl_->nextRoutine;
    task->owner = &owner;
    auto h = routine.Release();
    h.promise().task = task.get();
    task->stack.push_back(h);
    ++owner.routineCount_;
    RoutineTask* raw = task.get();
    impl_->tasks.push_back(std::move(task));
    Drive(*raw); // runs to its first wait at once
    return raw->dead ? 0 : raw->id;
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& t : impl_->tasks) {
        if (t->id != handle || t->dead) continue;
        if (t->running) {
            t->dead = true; // the driver ends it when it next suspends
        } else {
            DestroyFrames(*t);
            if (t->owner) --t->owner->routineCount_;
            t->owner = nullptr;
            t->dead = true;
        }
        return;
    }
}

void Engine::StopAllRoutines(const Component& owner) {
    if (!owner.routineCount_) return;
    for (auto& t : impl_->tasks) {
        if (t->dead || t->owner != &owner) continue;
        if (t->running) {
            t->dead = true;
        } else {
            DestroyFrames(*t);
            --t->owner->routineCount_;
            t->owner = nullptr;
            t->dead = true;
        }
    }
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
    for (const auto& t : impl_->tasks)
        if (t->id == handle) return !t->dead;
    return false;
}

size_t Engine::RoutineCount() const {
    size_t n = 0;
    for (const auto& t : impl_->tasks)
        n += !t->dead;
    return n;
}

// ---- timed calls ------------------------------------------------------------------------------

void Engine::Invoke(Component& owner, std::string name, float delay, float period, std::function<void()> fn) {
    if (owner.destroyed_) return;
    auto call = std::make_unique<TimedCall>();
    call->owner = &owner;
    call->name = std::move(name);
    call->due = time_.time + std::max(0.0f, delay);
    call->period = period;
    call->seq = ++impl_->nextTimedSeq;
    call->frameAdded = time_.frame;
    call->fn = std::move(fn);
    ++owner.timedCount_;
    impl_->timed.push_back(std::move(call));
}

void Engine::CancelInvoke(const Component& owner, std::string_view name, bool all) {
    if (!owner.timedCount_) return;
    for (auto& c : impl_->timed) {
        if (c->dead || c->owner != &owner || (!all && c->name != name)) continue;
        c->dead = true;
        --c->owner->timedCount_;
    }
}

bool Engine::IsInvoking(const Component& owner, std::string_view name, bool any) const {
    if (!owner.timedCount_) return false;
    for (const auto& c : impl_->timed)
        if (!c->dead && c->owner == &owner && (any || c->name == name)) return true;
    return false;
}

// ---- the frame --------------------------------------------------------------------------------

void Engine::RunPhase(Phase p, float dt) {
    auto& hooks = impl_->hooks[static_cast<size_t>(p)];
    for (size_t i = 0; i < hooks.size(); ++i)
        hooks[i](dt);
}

namespace {
template <class Pred, class DriveFn>
void ResumeTasks(std::vector<std::unique_ptr<RoutineTask>>& tasks, int& passes, Pred ready, DriveFn drive) {
    std::vector<RoutineTask*> due;
    for (auto& t : tasks)
        if (!t->dead && !t->running && ready(*t)) due.push_back(t.get());
    ++passes;
    for (RoutineTask* t : due)
        if (!t->dead && !t->running) drive(*t);
    --passes;
    if (passes == 0)
        tasks.erase(
            std::remove_if(tasks.begin(), tasks.end(), [](auto& t) { return t->dead && !t->running; }),
            tasks.end());
}
} // namespace

void Engine::PhysicsSteps() {
    const float step = time_.fixedStep > 0 ? time_.fixedStep : 1.0f / 60.0f;
    impl_->physicsAccumulator += time_.delta;
    int steps = 0;
    const float frameDelta = time_.delta;
    while (impl_->physicsAccumulator + kTimeEpsilon >= step) {
        if (steps == time_.maxPhysicsStepsPerFrame) {
            impl_->physicsAccumulator = 0.0; // drop the backlog rather than spiral
            break;
        }
        impl_->physicsAccumulator -= step;
        ++steps;
        time_.inPhysicsStep = true;
        time_.delta = step;
        time_.fixedTime += step;
        auto& list = impl_->lists[1];
        ++list.iterating;
        for (size_t i = 0, n = list.items.size(); i < n; ++i)
            if (Component* c = list.items[i]; c && !c->destroyed_) c->OnPhysicsStep();
        --list.iterating;
        list.Compact(1);
        RunPhase(Phase::PhysicsStep, step);
        ResumeTasks(
            impl_->tasks, impl_->taskPasses, [](RoutineTask& t) { return t.kind == WaitKind::PhysicsStep; },
            Drive);
        time_.inPhysicsStep = false;
        time_.delta = frameDelta;
    }
}

void Engine::Step(float realDelta) {
    Engine* saved = g_current;
    g_current = this;
    ++frameDepth_;
    realDelta = std::max(0.0f, realDelta);
    ++time_.frame;
    time_.unscaledDelta = realDelta;
    time_.delta = std::min(realDelta, time_.maxDelta) * time_.scale;
    time_.time += time_.delta;
    time_.unscaledTime += realDelta;

    RunPhase(Phase::FrameStart, time_.delta);
    ProcessStarts();
    PhysicsSteps();
    RunPhase(Phase::Input, time_.delta);
    ProcessStarts();

    auto iterate = [&](int which, auto call) {
        auto& list = impl_->lists[which];
        ++list.iterating;
        for (size_t i = 0, n = list.items.size(); i < n; ++i)
            if (Component* c = list.items[i]; c && !c->destroyed_) call(*c);
        --list.iterating;
        list.Compact(which);
    };
    iterate(0, [](Component& c) { c.OnUpdate(); });

    // Timed calls that are due, in order of due time, then of scheduling.
    {
        std::vector<TimedCall*> due;
        for (auto& c : impl_->timed)
            if (!c->dead && c->frameAdded < time_.frame && c->due <= time_.time + kTimeEpsilon)
                due.push_back(c.get());
        std::stable_sort(due.begin(), due.end(), [](TimedCall* a, TimedCall* b) {
            return a->due != b->due ? a->due < b->due : a->seq < b->seq;
        });
        ++impl_->timedPasses;
        for (TimedCall* c : due) {
            if (c->dead) continue;
            if (c->period < 0) {
                c->dead = true;
                --c->owner->timedCount_;
            } else {
                c->due += std::max(c->period, 1e-4f);
                if (c->due < time_.time) c->due = time_.time;
            }
            auto fn = c->fn; // the call may cancel itself
            fn();
        }
        --impl_->timedPasses;
        if (impl_->timedPasses == 0)
            impl_->timed.erase(
                std::remove_if(impl_->timed.begin(), impl_->timed.end(), [](auto& c) { return c->dead; }),
                impl_->timed.end());
    }

    const uint64_t frame = time_.frame;
    const double now = time_.time, unscaledNow = time_.unscaledTime;
    ResumeTasks(
        impl_->tasks, impl_->taskPasses,
        [&](RoutineTask& t) {
            if (t.waitFrame >= frame) return false;
            switch (t.kind) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::Seconds:
                return now + kTimeEpsilon >= t.until;
            case WaitKind::UnscaledSeconds:
                return unscaledNow + kTimeEpsilon >= t.until;
            case WaitKind::Until:
                return !t.condition || t.condition();
            default:
                return false;
            }
        },
        Drive);

    RunPhase(Phase::Animate, time_.delta);
    iterate(2, [](Component& c) { c.OnLateUpdate(); });
    RunPhase(Phase::Render, time_.delta);
    ResumeTasks(
        impl_->tasks, impl_->taskPasses, [](RoutineTask& t) { return t.kind == WaitKind::EndOfFrame; },
        Drive);
    RunPhase(Phase::FrameEnd, time_.delta);
    ProcessDestroys();
    --frameDepth_;
    g_current = saved;
}

void Engine::Run(int frames, float delta) {
    for (int i = 0; i < frames; ++i)
        Step(delta);
}

} // namespace eng
