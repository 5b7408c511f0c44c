// Event assets: shared objects that components raise and watch without knowing each other.
#pragma once
#include <any>
#include <functional>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/Event.h"

namespace game {

// One callback list without arguments.
class ScriptableEvent : public eng::Asset {
public:
    eng::Event<> Event;

    void Invoke() const {
        if (!Event.Empty()) Event.Invoke();
    }
    eng::ListenerId Add(std::function<void()> fn) { return Event.Add(std::move(fn)); }
    eng::ListenerId Add(const eng::Handleable* owner, std::function<void()> fn) {
        return Event.Add(owner, std::move(fn));
    }
    void Remove(eng::ListenerId id) { Event.Remove(id); }
};

// One callback list whose listeners take an array of untyped values.
class GameEvent : public eng::Asset {
public:
    using Parameters = std::vector<std::any>;
    eng::Event<const Parameters&> listeners;

    void Raise(const Parameters& parameters) const {
        if (!listeners.Empty()) listeners.Invoke(parameters);
    }
    void Raise() const { Raise(Parameters{}); }
    eng::ListenerId RegisterListener(std::function<void(const Parameters&)> listener,
                                     const eng::Handleable* owner = nullptr) {
        return listeners.Add(owner, std::move(listener));
    }
    void UnRegisterListener(eng::ListenerId listener) { listeners.Remove(listener); }
};

} // namespace game
