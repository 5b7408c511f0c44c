// Components: behaviour attached to a scene object. The engine calls the hooks below; only
// components that override a per-frame hook (update, physics step, late update) are visited each
// frame. Lifecycle rules are written down in docs/engine-lifecycle.md.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace eng {

class Engine;
class GameObject;
class Collider;
class FieldVisitor;
template <class T> class TypeBinder;

enum HookBits : uint8_t { kHookUpdate = 1, kHookPhysicsStep = 2, kHookLateUpdate = 4 };

class Component : public Handleable {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& Object() const { return *object_; }
    Engine& GetEngine() const;
    // The registered type name, or the C++ name when the type is not registered.
    std::string_view TypeName() const { return typeName_; }
    // The dynamic class's dense number, once the component is on an object (0 before).
    uint32_t ClassIndex() const { return classIndex_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Settings by name, for content and the inspector.
    virtual void Fields(FieldVisitor&) {}

    // Lifecycle hooks.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts, taps and application state.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collider&) {}
    virtual void OnCollisionStay(Collider&) {}
    virtual void OnCollisionExit(Collider&) {}
    virtual void OnPointerTap() {}
    virtual void OnAppFocus(bool /*focused*/) {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}

    // Routines owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Timed calls by name, in scaled time. A delay of 0 runs at the next check (the next frame).
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;
    GameObject* object_ = nullptr;
    std::string_view typeName_;
    uint32_t classIndex_ = 0; // the dynamic type's dense number (see detail::ClassIndexOf)
    uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool inLists_ = false;
    bool activeEnabled_ = false; // OnEnable delivered and no OnDisable since
    int32_t listIndex_[3] = {-1, -1, -1};
    uint32_t routineCount_ = 0;
    uint32_t timedCount_ = 0;
    // The owner's routines and timed calls, as lists through the scheduler's slots (-1: none).
    int32_t routineHead_ = -1, routineTail_ = -1;
    int32_t timedHead_ = -1, timedTail_ = -1;
};

namespace detail {
// A dense number per dynamic component class, handed out the first time a class is added to an
// object. 0 is never handed out.
uint32_t ClassIndexOf(const std::type_info& type);
} // namespace detail

template <class T> constexpr uint8_t HookMaskOf() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    return m;
}

} // namespace eng
