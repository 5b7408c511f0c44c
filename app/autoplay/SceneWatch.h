// What of one kind the scene holds, looked up afresh only now and then: a full search of the scene
// costs far more than a frame, while the things the autoplay player looks for (pads, piles, sea
// areas, fish, desks, buttons) come and go seldom. Between searches the list is read through
// liveness-checked references, so anything destroyed meanwhile simply drops out.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"

namespace app::autoplay {

template <class T> class SceneWatch {
public:
    explicit SceneWatch(bool includeInactive = false) : includeInactive_(includeInactive) {}

    // The live ones, searched again when `frame` has reached the next search or the scene changed.
    const std::vector<T*>& Get(eng::Engine& engine, uint64_t frame, uint64_t interval) {
        if (frame >= nextSearch_ || engine.ActiveScene() != scene_) {
            refs_.clear();
            for (T* t : engine.FindObjectsOfType<T>(includeInactive_))
                refs_.emplace_back(t);
            nextSearch_ = frame + interval;
            scene_ = engine.ActiveScene();
        }
        live_.clear();
        for (const eng::Ref<T>& r : refs_)
            if (T* t = r.Get()) live_.push_back(t);
        return live_;
    }

private:
    bool includeInactive_;
    std::vector<eng::Ref<T>> refs_;
    std::vector<T*> live_;
    uint64_t nextSearch_ = 0;
    int scene_ = -1;
};

} // namespace app::autoplay
