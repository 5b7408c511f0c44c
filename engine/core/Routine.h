// Routines: C++20 coroutines owned by a component and resumed by the engine at fixed points of the
// frame. A routine body co_awaits one of the wait kinds below, or another Routine (which runs to its
// end first). Routines stop with their owner: by handle, all at once, or when the owner's object is
// hidden or destroyed, so a routine never outlives the component whose `this` it captured.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

struct RoutineTask;

enum class WaitKind : uint8_t { None, Seconds, UnscaledSeconds, NextFrame, EndOfFrame, PhysicsStep, Until };

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it inside the awaiting one until it ends.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle h_{};
};

// Identifies a started routine; 0 is none.
using RoutineHandle = uint64_t;

namespace detail {
void SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double seconds,
             std::function<bool()> until);
}

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::Seconds, seconds, {});
    }
    void await_resume() const noexcept {}
};

struct WaitUnscaledSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::UnscaledSeconds, seconds, {});
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::NextFrame, 0, {});
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::EndOfFrame, 0, {});
    }
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::PhysicsStep, 0, {});
    }
    void await_resume() const noexcept {}
};

// Resumes on the first frame (after the per-frame hooks) on which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, WaitKind::Until, 0, condition);
    }
    void await_resume() const noexcept {}
};

} // namespace eng
