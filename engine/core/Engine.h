// The running engine instance: objects, the frame loop, routines, timed calls, time, chance,
// class-wide state and the services. A fresh Engine starts every value anew, so tests and runs
// never leak into each other. One engine is current per thread: the last one constructed that is
// still alive, and, while it steps or delivers hooks, the engine doing so (docs/engine-lifecycle.md).
// Code that holds a component or an engine reaches the engine through it, not through Current().
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"

namespace eng {

struct EngineConfig {
    uint64_t seed = 1;
    float fixedStep = 1.0f / 60.0f;
    std::unique_ptr<Prefs> prefs; // in-memory when absent
    std::unique_ptr<Clock> clock; // a manual clock when absent
};

// Points of the frame where engine modules (physics, input, animation, rendering) plug in.
enum class Phase : uint8_t { FrameStart, PhysicsStep, Input, Animate, Render, FrameEnd, Count };
const char* PhaseName(Phase phase);

// Names a hook added with Engine::AddPhaseHook; 0 is none.
struct PhaseHookId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const PhaseHookId&) const = default;
};

struct PhaseHookInfo {
    Phase phase;
    std::string name;
    int order;
    PhaseHookId id;
};

// Base of class-wide state kept per engine (see Engine::State).
struct StateBase {
    virtual ~StateBase() = default;
};

namespace detail {
size_t NextStateIndex();
template <class T> size_t StateIndex() {
    static const size_t index = NextStateIndex();
    return index;
}
} // namespace detail

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    static Engine& Get(); // Current(), which must exist
    // Never the same for two engines of one process; handles carry it.
    uint32_t Serial() const { return serial_; }

    // Frame loop: advances one frame by `realDelta` seconds of real time.
    void Step(float realDelta);
    // Runs `frames` frames of `delta` seconds each.
    void Run(int frames, float delta);
    // True while Step runs (any hook, routine or timed call of a frame is on the stack).
    bool InFrame() const { return frameDepth_ > 0; }
    // True while the engine destroys its objects at the end of its life.
    bool IsShuttingDown() const;
    // A hook of `phase`, run in increasing `order` (equal orders in the order added); the slots
    // of the engine's own modules are in engine/core/HookOrder.h and docs/frame.md. A hook added
    // while its phase runs joins that run if its place is after the running hook. Removing is
    // allowed at any time, also from inside a hook; a removed hook is not called again.
    PhaseHookId AddPhaseHook(Phase phase, std::string name, int order, std::function<void(float)> hook);
    void RemovePhaseHook(PhaseHookId id);
    // Every hook, phase by phase, in the order they run.
    std::vector<PhaseHookInfo> PhaseHooks() const;

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Random& GetRandom() { return random_; }
    Prefs& GetPrefs() { return *prefs_; }
    Clock& GetClock() { return *clock_; }
    void SetPrefs(std::unique_ptr<Prefs> prefs);

    // Objects. CreateObject makes a live object in the active scene (or under `parent`).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A detached object for loaders: components added to it wait for Spawn before any hook runs.
    GameObject* CreateDetached(std::string name);
    // Makes a detached tree part of the world, under `parent` or as a root of `scene`.
    void Spawn(GameObject* root, GameObject* parent = nullptr, int scene = -2);
    // Makes several detached trees roots of `scene` at once (a scene being loaded): all of them are
    // in the world before the first creation hook runs.
    void SpawnRoots(const std::vector<GameObject*>& roots, int scene = -2);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void MarkPersistent(GameObject* object); // survives scene loads (moves to the root)
    const std::vector<GameObject*>& Roots() const { return roots_; }
    GameObject* Find(std::string_view path) const; // "root/child", among live roots
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;

    // Scenes: bookkeeping only; loading lives in engine/scene.
    int ActiveScene() const { return activeScene_; }
    void SetActiveScene(int index) { activeScene_ = index; }
    // Destroys every root of `scene` at once (disable, then destroy callbacks).
    void UnloadSceneObjects(int scene);

    // Application state, delivered to every live component that has been created.
    void SendAppFocus(bool focused);
    void SendAppPause(bool paused);
    void SendAppQuit();

    // Class-wide state of type T, created on first use and destroyed with the engine.
    template <class T> T& State();
    template <class T> T* FindState() const;

    // Routines and timed calls (used through Component).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(const Component& owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    size_t RoutineCount() const;
    void Invoke(Component& owner, std::string name, float delay, float period, std::function<void()> fn);
    void CancelInvoke(const Component& owner, std::string_view name, bool all);
    bool IsInvoking(const Component& owner, std::string_view name, bool any) const;

    Handleable* Resolve(Handle h) const;

    // Lifecycle plumbing used by Component and GameObject.
    void OnComponentAdded(Component& c);
    void OnComponentEnabledChanged(Component& c);
    void OnActiveChanged(GameObject& o);
    void OnParentChanged(GameObject& o, GameObject* oldParent);

private:
    struct Impl;
    struct UpdateList;
    void RunPhase(Phase p, float dt);
    void PhysicsSteps();
    void ProcessStarts();
    void ProcessDestroys();
    void Activate(GameObject& o);
    void Deactivate(GameObject& o);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(GameObject& o);
    void DestroyComponentNow(Component& c);
    void RegisterHandle(Handleable& h);
    void ReleaseHandle(Handleable& h);
    // Makes `engine` (or none) current on this thread, publishing its handle table to lookups.
    static void MakeCurrent(Engine* engine);
    void PublishHandles(); // again, after the table grew; only while current
    void SetDestroyedFlags(GameObject& o);
    void MarkLive(GameObject& root, int scene);
    void EraseRoot(GameObject& o);
    void DropRoots(const std::vector<GameObject*>& doomed);
    template <class F> void ForEachLiveComponent(F&& f) const;
    // Makes this engine current while it delivers hooks, so class-wide entry points called from
    // them find the engine that called them.
    class CurrentScope;

    std::unique_ptr<Impl> impl_;
    Time time_;
    Random random_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Clock> clock_;
    std::vector<GameObject*> roots_;
    int activeScene_ = 0;
    int frameDepth_ = 0;
    uint32_t serial_ = 0;
    std::vector<std::unique_ptr<StateBase>> states_;
    std::vector<size_t> stateOrder_;
};

namespace detail {
template <class T> struct StateHolder : StateBase {
    template <class... A> explicit StateHolder(A&&... a) : value(std::forward<A>(a)...) {}
    T value;
};
} // namespace detail

template <class T> T& Engine::State() {
    const size_t index = detail::StateIndex<T>();
    if (index >= states_.size()) states_.resize(index + 1);
    if (!states_[index]) {
        if constexpr (std::is_constructible_v<T, Engine&>)
            states_[index] = std::make_unique<detail::StateHolder<T>>(*this);
        else
            states_[index] = std::make_unique<detail::StateHolder<T>>();
        stateOrder_.push_back(index);
    }
    return static_cast<detail::StateHolder<T>*>(states_[index].get())->value;
}

template <class T> T* Engine::FindState() const {
    const size_t index = detail::StateIndex<T>();
    if (index >= states_.size() || !states_[index]) return nullptr;
    return &static_cast<detail::StateHolder<T>*>(states_[index].get())->value;
}

template <class F> void Engine::ForEachLiveComponent(F&& f) const {
    std::vector<Handle> handles;
    std::vector<const GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->Components())
            handles.push_back(c->GetHandle());
        for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it)
            stack.push_back(*it);
    }
    for (Handle h : handles)
        if (auto* c = static_cast<Component*>(Resolve(h))) f(*c);
}

template <class T> T* Engine::FindObjectOfType(bool includeInactive) const {
    for (GameObject* r : roots_)
        if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* r : roots_)
        r->GetComponentsInChildren(out, includeInactive);
    return out;
}

} // namespace eng
