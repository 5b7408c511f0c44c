/*
 * Forwards a component's routine, timed call and enabling requests to the engine of the object it
 * sits on, and numbers component classes. The forwarding calls go through object_, so they need a
 * component already placed on an object; SetEnabled checks for one first, so content can set the
 * switch earlier.
 */
#include "engine/core/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"

namespace eng {

uint32_t detail::ClassIndexOf(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, uint32_t> indices;
    std::lock_guard lock(mutex);
    // The size is read before the insertion, so the first class gets 1 and the second 2, leaving 0
    // free; a known class keeps its number.
    const auto [it, added] = indices.try_emplace(type, static_cast<uint32_t>(indices.size() + 1));
    return it->second;
}

Engine& Component::GetEngine() const {
    return object_->GetEngine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) GetEngine().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    // The engine sets activeEnabled_ around OnEnable and OnDisable, so it covers the object's
    // state too; a component queued for destruction answers false at once.
    return activeEnabled_ && !IsDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetEngine().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    GetEngine().StopRoutine(handle);
}
void Component::StopAllRoutines() {
    GetEngine().StopAllRoutines(*this);
}
bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return GetEngine().IsRoutineRunning(handle);
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    GetEngine().Invoke(*this, std::move(name), delay, -1.0f, std::move(fn));
}
void Component::InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn) {
    GetEngine().Invoke(*this, std::move(name), delay, period, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
    GetEngine().CancelInvoke(*this, name, false);
}
void Component::CancelInvoke() {
    GetEngine().CancelInvoke(*this, {}, true);
}
bool Component::IsInvoking(std::string_view name) const {
    return GetEngine().IsInvoking(*this, name, false);
}
bool Component::IsInvoking() const {
    return GetEngine().IsInvoking(*this, {}, true);
}

} // namespace eng
