// Generation-checked handles. Anything that may outlive its target holds a Ref<T>, which reads as
// empty once the target is destroyed (or its destruction was requested). A handle also names the
// engine that made it, so it never finds an object of another engine that happens to sit in the
// same slot: it resolves in its own engine while that one is alive on this thread, else to null.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace eng {

struct Handle {
    uint32_t index = 0; // 0 is never a live slot
    uint32_t generation = 0;
    uint32_t engine = 0; // the serial of the engine that made it; serials are never reused
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

// Base of everything a handle can name: scene objects and components.
class Handleable {
public:
    Handleable() = default;
    Handleable(const Handleable&) = delete;
    Handleable& operator=(const Handleable&) = delete;
    virtual ~Handleable() = default;

    Handle GetHandle() const { return handle_; }
    // True once destruction was requested; the memory goes at the end of the frame.
    bool IsDestroyed() const { return destroyed_; }

private:
    friend class Engine;
    friend class HandleTable;
    Handle handle_{};
    bool destroyed_ = false;
};

namespace detail {
struct HandleSlot {
    Handleable* ptr = nullptr;
    uint32_t generation = 0;
};
// The handle table of the engine current on this thread (serial 0: none), kept by the engine, so
// that the common case of a lookup is a few loads in the caller.
struct CurrentHandles {
    uint32_t serial = 0;
    const HandleSlot* slots = nullptr;
    size_t count = 0;
};
extern constinit thread_local CurrentHandles t_currentHandles;
Handleable* ResolveHandleElsewhere(Handle h); // in another engine of this thread
// `h` in a table of `count` slots, whichever engine's it is; slot 0 is never a handle's.
inline Handleable* ResolveIn(const HandleSlot* slots, size_t count, Handle h) {
    if (h.index == 0 || h.index >= count) return nullptr;
    const HandleSlot& slot = slots[h.index];
    return slot.generation == h.generation && slot.ptr && !slot.ptr->IsDestroyed() ? slot.ptr : nullptr;
}
} // namespace detail

// Resolves a handle in the engine that made it; nullptr when stale, destroyed, or when that engine
// is gone or lives on another thread.
inline Handleable* ResolveHandle(Handle h) {
    const detail::CurrentHandles& current = detail::t_currentHandles;
    if (h.engine != current.serial) return detail::ResolveHandleElsewhere(h);
    return detail::ResolveIn(current.slots, current.count, h);
}

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Handleable*>(target)->GetHandle() : Handle{}) {}

    T* Get() const { return static_cast<T*>(ResolveHandle(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(const T* p) const { return Get() == p; }

    Handle GetHandle() const { return handle_; }
    Handle& HandleSlot() { return handle_; }
    void Reset() { handle_ = {}; }

private:
    Handle handle_{};
};

} // namespace eng

template <> struct std::hash<eng::Handle> {
    size_t operator()(const eng::Handle& h) const noexcept {
        return ((static_cast<size_t>(h.generation) << 32) ^ h.index) * 31u + h.engine;
    }
};
