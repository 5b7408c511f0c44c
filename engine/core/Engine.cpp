/*
 * Runs the life of a game world: handles, spawning, activation, the phases of a frame and
 * destruction. Objects begin detached and enter the world through Spawn or SpawnRoots, where
 * Activate delivers OnCreate and OnEnable. Starts are queued for ProcessStarts, after which
 * components join the update lists that Step walks. Destroy only marks and queues, and
 * ProcessDestroys frees at the end of the step, while UnloadSceneObjects and the destructor free
 * at once. Hooks can change nearly everything under way, so the code tests its flags again after
 * calling them and keeps handles where a pointer could go stale.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <unordered_set>

#include "engine/core/Scheduler.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"

namespace eng {

namespace {
// Set through MakeCurrent, so that it and the published handle table change together.
thread_local Engine* g_current = nullptr;
// The engines alive on this thread, oldest first. Few at once (a test may hold two).
thread_local std::vector<Engine*> g_live;
// Slack for rounding: an accumulator a hair under a full step still counts as one in PhysicsSteps.
constexpr double kTimeEpsilon = 1e-6;

// Removes `o` searching from the back, where the object being destroyed usually is.
void EraseLast(std::vector<GameObject*>& list, GameObject* o) {
    const auto it = std::find(list.rbegin(), list.rend(), o);
    // The base() of a reverse iterator lies one past its element, so it is advanced first: for the
    // last of three, rbegin() has base 3 and the next one base 2, the index to erase.
    if (it != list.rend()) list.erase(std::next(it).base());
}
} // namespace

constinit thread_local detail::CurrentHandles detail::t_currentHandles{};

Handleable* detail::ResolveHandleElsewhere(Handle h) {
    if (!h) return nullptr;
    for (Engine* e : g_live)
        if (e->Serial() == h.engine) return e->Resolve(h);
    return nullptr; // its engine is gone, or belongs to another thread
}

// Makes an engine current for one block and puts the previous one back on exit, so scopes may
// nest. A null previous engine is restored as null, which also clears the published handles.
class Engine::CurrentScope {
public:
    explicit CurrentScope(Engine& engine) : saved_(g_current) { MakeCurrent(&engine); }
    ~CurrentScope() { MakeCurrent(saved_); }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Engine* saved_;
};

size_t detail::NextStateIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

std::string_view DemangledName(const std::type_info& t) {
    // Names are interned for the life of the program; there are few component types.
    static thread_local std::deque<std::pair<const std::type_info*, std::string>> cache; // stable addresses
    // Compared by value, not address, since one type can have several type_info objects across
    // shared libraries.
    for (const auto& [ti, name] : cache)
        if (*ti == t) return name;
    int status = 0;
    // The buffer comes from malloc and is freed below; when demangling fails, the raw name is used
    // instead.
    char* raw = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : t.name();
    std::free(raw);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    cache.emplace_back(&t, std::move(name));
    return cache.back().second;
}

// Components with one per-frame hook, in the order they became active. Removal leaves a hole the
// walk skips; the holes are squeezed out once they are a quarter of the list, so removing is
// constant time on average and the order stays.
struct Engine::UpdateList {
    std::vector<Component*> items;
    size_t holes = 0;
    // Walks in progress. Above zero, Compact leaves the items where they are, so a walk's index
    // stays right.
    int iterating = 0;

    // The position kept on the component lets Remove work without a search. Adding one twice would
    // lose the first position; callers prevent it with inLists_.
    void Add(Component& c, int which) {
        c.listIndex_[which] = static_cast<int32_t>(items.size());
        items.push_back(&c);
    }
    void Remove(Component& c, int which) {
        const int32_t i = c.listIndex_[which];
        // An index of -1 means the component is not on this list, so callers can remove it from
        // all three whatever hooks it has.
        if (i < 0) return;
        items[static_cast<size_t>(i)] = nullptr;
        c.listIndex_[which] = -1;
        ++holes;
        Compact(which);
    }
    void Compact(int which) {
        // With 8 items, 2 holes stay (8 <= 8) and a third one starts the squeeze (12 > 8).
        if (iterating || holes * 4 <= items.size()) return;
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

struct Engine::Impl {
    explicit Impl(const Time& time) : scheduler(time) {}
    using Slot = detail::HandleSlot;
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<uint32_t> freeSlots;

    // Index 0 is update, 1 physics step and 2 late update, matching the bits 1, 2 and 4 of
    // HookBits and the entries of listIndex_.
    UpdateList lists[3];
    std::vector<Handle> startQueue;
    // Handles, not pointers: a queued target may already be gone (a scene unload destroys at once).
    std::vector<Handle> destroyObjects;
    std::vector<Handle> destroyComponents;
    // Unspawned objects without a parent. The destructor destroys what is left here.
    std::unordered_set<GameObject*> detached;

    Scheduler scheduler;

    struct Hook {
        std::string name;
        int order;
        PhaseHookId id;
        std::function<void(float)> fn;
        bool removed = false;
    };
    struct HookList {
        std::vector<std::unique_ptr<Hook>> hooks; // by order, then by adding
        int running = 0;
        // Lets RunPhase notice that a hook it called has shifted the list.
        uint64_t insertions = 0;
        bool holes = false;
    };
    HookList hooks[static_cast<size_t>(Phase::Count)];
    uint32_t nextHookId = 0;
    // Scaled time not yet used up by physics steps, carried from frame to frame.
    double physicsAccumulator = 0.0;
    bool destroying = false;
};

void Engine::MakeCurrent(Engine* engine) {
    g_current = engine;
    if (engine)
        engine->PublishHandles();
    else
        detail::t_currentHandles = {};
}

// The published copy points into the slots vector, so it must be renewed when that grows. An
// engine that is not current skips this; MakeCurrent publishes its table later.
void Engine::PublishHandles() {
    if (g_current == this) detail::t_currentHandles = {serial_, impl_->slots.data(), impl_->slots.size()};
}

Engine::Engine(EngineConfig config)
    : impl_(std::make_unique<Impl>(time_)), random_(config.seed), prefs_(std::move(config.prefs)),
      clock_(std::move(config.clock)) {
    time_.fixedStep = config.fixedStep;
    if (!prefs_) prefs_ = std::make_unique<MemoryPrefs>();
    if (!clock_) clock_ = std::make_unique<ManualClock>();
    static std::atomic<uint32_t> nextSerial{0};
    // The first serial is 1. It must be set before MakeCurrent, which publishes it along with the
    // handle table.
    serial_ = ++nextSerial;
    g_live.push_back(this);
    MakeCurrent(this);
}

// Keeps this engine current while the world is torn down, so OnDestroy hooks can still reach it
// and its services. Spawned roots go first, from the back, then unspawned trees, then the
// scheduler, and last the states in reverse of stateOrder_.
Engine::~Engine() {
    Engine* saved = g_current;
    MakeCurrent(this);
    impl_->destroying = true;
    while (!roots_.empty())
        DestroyNow(*roots_.back());
    while (!impl_->detached.empty())
        DestroyNow(**impl_->detached.begin());
    impl_->scheduler.Clear();
    for (auto it = stateOrder_.rbegin(); it != stateOrder_.rend(); ++it)
        states_[*it].reset();
    // Engines may end in any order; the current one falls back to the newest still alive.
    std::erase(g_live, this);
    MakeCurrent(saved != this ? saved : g_live.empty() ? nullptr : g_live.back());
}

bool Engine::IsShuttingDown() const {
    return impl_->destroying;
}

Engine* Engine::Current() {
    return g_current;
}

Engine& Engine::Get() {
    if (!g_current) {
        std::fputs("reefkeeper: an engine service was used with no engine running\n", stderr);
        std::abort();
    }
    return *g_current;
}

void Engine::SetPrefs(std::unique_ptr<Prefs> prefs) {
    prefs_ = prefs ? std::move(prefs) : std::make_unique<MemoryPrefs>();
}

const char* PhaseName(Phase phase) {
    static constexpr const char* kNames[] = {"FrameStart", "PhysicsStep", "Input",
                                             "Animate",    "Render",      "FrameEnd"};
    const auto i = static_cast<size_t>(phase);
    return i < std::size(kNames) ? kNames[i] : "?";
}

PhaseHookId Engine::AddPhaseHook(Phase phase, std::string name, int order, std::function<void(float)> hook) {
    // A phase out of range or an empty function adds nothing and gives the empty id, which
    // RemovePhaseHook ignores.
    if (phase >= Phase::Count || !hook) return {};
    auto& list = impl_->hooks[static_cast<size_t>(phase)];
    const PhaseHookId id{++impl_->nextHookId};
    // Goes after hooks of equal order: a new 5 among 0, 5, 10 lands at index 2.
    auto at = std::upper_bound(list.hooks.begin(), list.hooks.end(), order,
                               [](int o, const std::unique_ptr<Impl::Hook>& h) { return o < h->order; });
    list.hooks.insert(at,
                      std::make_unique<Impl::Hook>(Impl::Hook{std::move(name), order, id, std::move(hook)}));
    ++list.insertions;
    return id;
}

void Engine::RemovePhaseHook(PhaseHookId id) {
    if (!id) return;
    for (auto& list : impl_->hooks) {
        auto it = std::find_if(list.hooks.begin(), list.hooks.end(),
                               [&](const std::unique_ptr<Impl::Hook>& h) { return h->id == id; });
        if (it == list.hooks.end()) continue;
        if (list.running) {
            (*it)->removed = true; // the list holds still while it is walked
            list.holes = true;
        } else {
            list.hooks.erase(it);
        }
        return;
    }
}

std::vector<PhaseHookInfo> Engine::PhaseHooks() const {
    std::vector<PhaseHookInfo> out;
    for (size_t p = 0; p < static_cast<size_t>(Phase::Count); ++p)
        for (const auto& h : impl_->hooks[p].hooks)
            if (!h->removed) out.push_back({static_cast<Phase>(p), h->name, h->order, h->id});
    return out;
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
        PublishHandles(); // the table grew, and may have moved
    }
    auto& slot = impl_->slots[index];
    slot.ptr = &h;
    // The generation rises when a slot is taken and again when it is released, so a handle from an
    // earlier use of the slot no longer matches.
    ++slot.generation;
    h.handle_ = {index, slot.generation, serial_};
}

void Engine::ReleaseHandle(Handleable& h) {
    auto& slot = impl_->slots[h.handle_.index];
    slot.ptr = nullptr;
    ++slot.generation;
    impl_->freeSlots.push_back(h.handle_.index);
}

Handleable* Engine::Resolve(Handle h) const {
    // An index means something only in its own engine's table, so handles of other engines are
    // turned away first.
    return h.engine == serial_ ? detail::ResolveIn(impl_->slots.data(), impl_->slots.size(), h) : nullptr;
}

// ---- objects ----------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    GameObject* o = CreateDetached(std::move(name));
    Spawn(o, parent);
    return o;
}

// The object is allocated here and freed by DestroyNow. Until it is spawned its live_ flag keeps
// OnComponentAdded and OnActiveChanged from running hooks, so a whole tree can be built quietly.
GameObject* Engine::CreateDetached(std::string name) {
    auto* o = new GameObject(*this, std::move(name));
    RegisterHandle(*o);
    o->constructing_ = true;
    impl_->detached.insert(o);
    return o;
}

void Engine::Spawn(GameObject* root, GameObject* parent, int scene) {
    // Takes only an unspawned top-level object. MarkLive clears constructing_, so spawning the
    // same one again does nothing.
    if (!root || !root->constructing_ || root->parent_) return;
    CurrentScope current(*this);
    if (!parent) {
        SpawnRoots({root}, scene);
        return;
    }
    // Scene, parent and transform are settled before activation, so the hooks see them in place.
    // The scene argument is not used here: the object joins its parent's scene.
    impl_->detached.erase(root);
    MarkLive(*root, parent->scene_);
    root->parent_ = parent;
    parent->children_.push_back(root);
    root->TransformChanged();
    if (root->activeSelf_ && parent->activeInHierarchy_) Activate(*root);
}

void Engine::SpawnRoots(const std::vector<GameObject*>& roots, int scene) {
    CurrentScope current(*this);
    // A scene of -2 stands for the active one; other values are taken as given.
    const int targetScene = scene == -2 ? activeScene_ : scene;
    std::vector<Handle> spawned;
    for (GameObject* root : roots) {
        if (!root || !root->constructing_ || root->parent_) continue;
        impl_->detached.erase(root);
        MarkLive(*root, targetScene);
        roots_.push_back(root);
        root->inRoots_ = true;
        spawned.push_back(root->GetHandle());
    }
    // Every root is in the world before the first creation hook runs; a hook may hide or destroy
    // a root that comes later, which then stays hidden or gone.
    for (Handle h : spawned) {
        auto* root = static_cast<GameObject*>(Resolve(h));
        // An earlier root's hook may already have activated this one or moved it under a parent;
        // activating it here again would be wrong.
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

// Marks the whole tree at once, so lookups and update walks pass over it while its memory lives on
// until DestroyNow.
void Engine::SetDestroyedFlags(GameObject& o) {
    o.destroyed_ = true;
    for (auto& c : o.components_)
        c->destroyed_ = true;
    for (GameObject* c : o.children_)
        SetDestroyedFlags(*c);
}

// Hooks and freeing wait for ProcessDestroys. The destroyed_ flag keeps a second call from queuing
// the object again.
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
    // Scenes are unloaded root by root, so an object left under its parent would go with that
    // parent's tree.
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

// Roots sharing a name are tried in turn: for "A/B", an A without a B does not end the search.
// Inactive roots are found too.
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

// Pushing in reverse makes the stack yield parents before children and siblings in order. An
// inactive or destroyed object hides everything below it.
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
    CurrentScope current(*this);
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (r->scene_ == scene) doomed.push_back(r);
    // All trees are flagged before the first one is destroyed, so a hook run by one already sees
    // the others as destroyed.
    for (GameObject* r : doomed)
        SetDestroyedFlags(*r);
    DropRoots(doomed);
    for (GameObject* r : doomed)
        DestroyNow(*r);
}

void Engine::EraseRoot(GameObject& o) {
    if (!o.inRoots_) return;
    o.inRoots_ = false;
    EraseLast(roots_, &o);
}

void Engine::DropRoots(const std::vector<GameObject*>& doomed) {
    // Doomed roots already read as destroyed everywhere; taking them out in one pass keeps a large
    // unload linear.
    size_t dropped = 0;
    for (GameObject* o : doomed)
        if (o->inRoots_ && !o->parent_) {
            o->inRoots_ = false;
            ++dropped;
        }
    if (dropped)
        roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](GameObject* r) { return !r->inRoots_; }),
                     roots_.end());
}

// ---- lifecycle --------------------------------------------------------------------------------

void Engine::OnComponentAdded(Component& c) {
    RegisterHandle(c);
    GameObject& o = *c.object_;
    // On an unspawned or inactive object the creation hook waits for Activate.
    if (!o.live_ || !o.activeInHierarchy_) return;
    CurrentScope current(*this);
    c.created_ = true;
    c.OnCreate();
    // OnCreate may have disabled the component, hidden its object or destroyed it, so all three
    // are tested afterwards.
    if (c.enabled_ && o.activeInHierarchy_ && !c.destroyed_) EnableComponent(c);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    GameObject& o = *c.object_;
    // On an inactive object only the enabled_ switch changes; Activate reads it when the object
    // comes on.
    if (!o.live_ || !o.activeInHierarchy_ || !c.created_ || c.destroyed_) return;
    CurrentScope current(*this);
    if (c.enabled_ && !c.activeEnabled_)
        EnableComponent(c);
    else if (!c.enabled_ && c.activeEnabled_)
        DisableComponent(c);
}

void Engine::OnActiveChanged(GameObject& o) {
    if (!o.live_) return;
    const bool shouldBeActive = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    if (shouldBeActive == o.activeInHierarchy_) return;
    CurrentScope current(*this);
    if (shouldBeActive)
        Activate(o);
    else
        Deactivate(o);
}

void Engine::OnParentChanged(GameObject& o, GameObject* oldParent) {
    // Before spawning, the detached set holds tree tops only, so an object leaves it on gaining a
    // parent and returns on losing it.
    if (!o.live_) {
        if (o.parent_)
            impl_->detached.erase(&o);
        else
            impl_->detached.insert(&o);
        return;
    }
    if (!oldParent) EraseRoot(o);
    // An object that becomes a root keeps its scene; one that gains a parent takes that parent's
    // scene with its whole tree.
    if (!o.parent_) {
        roots_.push_back(&o);
        o.inRoots_ = true;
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
    // Comes last because it may run hooks, which should find roots and scenes settled.
    OnActiveChanged(o);
}

// Each component is created and enabled before the next, and children follow their parent. A hook
// may switch the object off again; Deactivate has then already run, so the walk stops.
void Engine::Activate(GameObject& o) {
    o.activeInHierarchy_ = true;
    // The size is read on every turn because hooks may add components. Those were already created
    // and enabled by OnComponentAdded, and their flags make this loop pass over them.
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
    // A copy, since hooks may change children_; the tests below leave out children that have moved
    // away or are already active.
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
        // Routines end with deactivation. Timed calls are not cancelled here, only on destruction.
        if (c.routineCount_) StopAllRoutines(c);
    }
    const std::vector<GameObject*> children = o.children_;
    for (GameObject* child : children)
        if (child->parent_ == &o && child->activeInHierarchy_) Deactivate(*child);
}

void Engine::EnableComponent(Component& c) {
    c.activeEnabled_ = true;
    c.OnEnable();
    // OnEnable may have disabled or destroyed the component, which must then not be queued or
    // listed.
    if (!c.activeEnabled_ || c.destroyed_) return;
    // The first enabling queues OnStart, and ProcessStarts adds the component to the update lists
    // afterwards. Later enablings rejoin the lists directly, at the end. startQueued_ prevents a
    // second entry when it is toggled before its start.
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
    // Flag and lists are settled before OnDisable, so a hook that enables the component again gets
    // a full, fresh EnableComponent.
    c.activeEnabled_ = false;
    c.OnDisable();
}

void Engine::ProcessStarts() {
    for (int round = 0; round < 64 && !impl_->startQueue.empty(); ++round) {
        std::vector<Handle> queue;
        // Components queued by an OnStart wait for the next round. The limit of 64 rounds keeps
        // starts that keep causing others from holding the frame; the remainder stays queued for
        // the next call.
        queue.swap(impl_->startQueue);
        for (Handle h : queue) {
            auto* c = static_cast<Component*>(Resolve(h));
            if (!c) continue;
            c->startQueued_ = false;
            // A component disabled before its start is dropped here; enabling it queues it again,
            // since startQueued_ is now clear.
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
    // Deactivates the whole tree first, so its OnDisable hooks run before the first OnDestroy
    // below.
    if (o.activeInHierarchy_) Deactivate(o);
    // Children first, then this object's components, in reverse order of adding.
    while (!o.children_.empty())
        DestroyNow(*o.children_.back());
    for (auto it = o.components_.rbegin(); it != o.components_.rend(); ++it) {
        Component& c = **it;
        if (c.routineCount_) StopAllRoutines(c);
        if (c.timedCount_) CancelInvoke(c, {}, true);
        // A component that never got OnCreate gets no OnDestroy either. Clearing the flag first
        // keeps the hook from being delivered twice.
        if (c.created_) {
            c.created_ = false;
            c.OnDestroy();
        }
    }
    if (o.parent_) {
        EraseLast(o.parent_->children_, &o); // a parent destroys its children from the back
        o.parent_ = nullptr;
    } else {
        EraseRoot(o);
    }
    impl_->detached.erase(&o);
    // The update lists hold plain pointers, so every entry must be gone before the memory is; a
    // component already off them is left alone.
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
        // Erasing frees the component, so its handle has to be released first.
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
    // Hooks may destroy more, which the next round picks up. After 16 rounds the rest stays queued
    // for the next call.
    for (int round = 0; round < 16; ++round) {
        if (impl_->destroyObjects.empty() && impl_->destroyComponents.empty()) return;
        std::vector<Handle> comps;
        comps.swap(impl_->destroyComponents);
        std::vector<Handle> objects;
        objects.swap(impl_->destroyObjects);
        // Components go first, while the objects holding them still exist.
        for (Handle h : comps)
            if (Handleable* c = stillThere(h)) DestroyComponentNow(*static_cast<Component*>(c));
        std::vector<GameObject*> doomed;
        for (Handle h : objects)
            if (Handleable* o = stillThere(h)) doomed.push_back(static_cast<GameObject*>(o));
        // Takes the roots out in one pass, so DestroyNow need not search for each of them.
        DropRoots(doomed);
        // Handles again: destroying one object may destroy another of the list (its child).
        for (Handle h : objects)
            if (Handleable* o = stillThere(h)) DestroyNow(*static_cast<GameObject*>(o));
    }
}

void Engine::SendAppFocus(bool focused) {
    CurrentScope current(*this);
    ForEachLiveComponent([&](Component& c) {
        // Disabled components are told as well: the test asks for creation and an active object,
        // not for enabled_.
        if (c.created_ && c.object_->activeInHierarchy_) c.OnAppFocus(focused);
    });
}
void Engine::SendAppPause(bool paused) {
    CurrentScope current(*this);
    ForEachLiveComponent([&](Component& c) {
        if (c.created_ && c.object_->activeInHierarchy_) c.OnAppPause(paused);
    });
}
void Engine::SendAppQuit() {
    CurrentScope current(*this);
    ForEachLiveComponent([&](Component& c) {
        if (c.created_ && c.object_->activeInHierarchy_) c.OnAppQuit();
    });
}

// ---- routines and timed calls ----------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    return impl_->scheduler.Start(owner, std::move(routine));
}

void Engine::StopRoutine(RoutineHandle handle) {
    impl_->scheduler.Stop(handle);
}

void Engine::StopAllRoutines(const Component& owner) {
    // The count on the owner spares the scheduler a call when there is nothing to stop.
    if (owner.routineCount_) impl_->scheduler.StopAll(owner);
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
    return impl_->scheduler.IsRunning(handle);
}

size_t Engine::RoutineCount() const {
    return impl_->scheduler.Count();
}

void Engine::Invoke(Component& owner, std::string name, float delay, float period, std::function<void()> fn) {
    impl_->scheduler.Invoke(owner, std::move(name), delay, period, std::move(fn));
}

void Engine::CancelInvoke(const Component& owner, std::string_view name, bool all) {
    if (owner.timedCount_) impl_->scheduler.Cancel(owner, name, all);
}

bool Engine::IsInvoking(const Component& owner, std::string_view name, bool any) const {
    return owner.timedCount_ && impl_->scheduler.IsInvoking(owner, name, any);
}

// ---- the frame --------------------------------------------------------------------------------

void Engine::RunPhase(Phase p, float dt) {
    auto& list = impl_->hooks[static_cast<size_t>(p)];
    ++list.running;
    // A hook added behind the running one still runs in this pass; one added in front of it waits
    // for the next.
    for (size_t i = 0; i < list.hooks.size(); ++i) {
        Impl::Hook* h = list.hooks[i].get();
        if (h->removed) continue;
        const uint64_t insertions = list.insertions;
        h->fn(dt);
        if (list.insertions != insertions) // hooks were added: carry on after this one, wherever it is now
            i = static_cast<size_t>(
                std::find_if(list.hooks.begin(), list.hooks.end(),
                             [h](const std::unique_ptr<Impl::Hook>& x) { return x.get() == h; }) -
                list.hooks.begin());
    }
    // Only the outermost run erases, because an enclosing run of the same phase still holds
    // positions in the list.
    if (--list.running == 0 && list.holes) {
        list.holes = false;
        std::erase_if(list.hooks, [](const std::unique_ptr<Impl::Hook>& h) { return h->removed; });
    }
}

void Engine::PhysicsSteps() {
    // A step of zero or less would never use up the accumulator, so 1/60 second replaces it.
    const float step = time_.fixedStep > 0 ? time_.fixedStep : 1.0f / 60.0f;
    // With a step of 0.02, a delta of 0.05 gives two steps and carries 0.01 into the next frame,
    // if the limit allows two.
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
        // Within a step, code reading delta gets the step length; the frame's own value is put
        // back afterwards.
        time_.delta = step;
        time_.fixedTime += step;
        auto& list = impl_->lists[1];
        ++list.iterating;
        // The count is fixed beforehand, so components joining during the walk wait for the next
        // one. Items are read by index because adding may move the vector.
        for (size_t i = 0, n = list.items.size(); i < n; ++i)
            if (Component* c = list.items[i]; c && !c->destroyed_) c->OnPhysicsStep();
        --list.iterating;
        list.Compact(1);
        RunPhase(Phase::PhysicsStep, step);
        impl_->scheduler.RunPhysicsStepWaits();
        time_.inPhysicsStep = false;
        time_.delta = frameDelta;
    }
}

void Engine::Step(float realDelta) {
    CurrentScope current(*this);
    ++frameDepth_;
    realDelta = std::max(0.0f, realDelta);
    ++time_.frame;
    time_.unscaledDelta = realDelta;
    // With maxDelta 0.1 and scale 0.5, a real 0.3 gives a delta of 0.05, while the unscaled delta
    // stays 0.3.
    time_.delta = std::min(realDelta, time_.maxDelta) * time_.scale;
    time_.time += time_.delta;
    time_.unscaledTime += realDelta;

    RunPhase(Phase::FrameStart, time_.delta);
    ProcessStarts();
    PhysicsSteps();
    RunPhase(Phase::Input, time_.delta);
    // Components enabled during physics or input get OnStart here, in time for this frame's
    // OnUpdate.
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

    impl_->scheduler.RunDueTimedCalls();
    impl_->scheduler.RunFrameWaits();

    RunPhase(Phase::Animate, time_.delta);
    iterate(2, [](Component& c) { c.OnLateUpdate(); });
    RunPhase(Phase::Render, time_.delta);
    impl_->scheduler.RunEndOfFrameWaits();
    RunPhase(Phase::FrameEnd, time_.delta);
    // Comes after the last phase, so objects passed to Destroy during the frame stay in memory
    // until every phase is done with them.
    ProcessDestroys();
    --frameDepth_;
}

void Engine::Run(int frames, float delta) {
    for (int i = 0; i < frames; ++i)
        Step(delta);
}

} // namespace eng
