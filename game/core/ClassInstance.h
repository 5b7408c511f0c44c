// The one live instance of a component class, kept per engine so every engine (each test, each
// run) starts without one. A destroyed instance reads as none.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace game {

template <class T> class ClassInstance {
public:
    static T* Get(eng::Engine& engine) { return engine.State<Slot>().ref.Get(); }
    static void Set(T& instance) { instance.GetEngine().template State<Slot>().ref = &instance; }
    // Forgets `instance` unless another one has taken over meanwhile.
    static void Clear(T& instance) {
        auto& slot = instance.GetEngine().template State<Slot>();
        if (slot.ref.Get() == &instance) slot.ref.Reset();
    }

private:
    struct Slot {
        eng::Ref<T> ref;
    };
};

} // namespace game
