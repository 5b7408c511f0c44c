// What of one kind the scene holds, looked up afresh only now and then: a full search of the scene
// costs far more than a frame, while the things the autoplay player looks for (pads, piles, sea
// areas, fish, desks, buttons) come and go seldom. Between searches the list is read through
// liveness-checked references, so anything destroyed meanwhile simply drops out.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace app::autoplay {

// A scene thing's handle as one number, to remember which one a choice or a count was about.
inline uint64_t IdOf(const eng::Handleable& h) {
    const eng::Handle handle = h.GetHandle();
    return (static_cast<uint64_t>(handle.generation) << 32) | handle.index;
}

template <class T> class SceneWatch {
public:
    // Things that stay with the scene (pads, tanks, desks, sea areas, gates), inactive ones
    // included: searched once, and again when the scene changes, when one of them is gone, after
    // Refresh(), or `interval` frames after the last search (for anything the game adds otherwise).
    // Callers skip the inactive ones.
    const std::vector<T*>& Fixed(eng::Engine& engine, uint64_t frame, uint64_t interval) {
        const std::vector<T*>& live = Live();
        if (live.size() == refs_.size() && frame < nextSearch_ && engine.ActiveScene() == scene_) return live;
        Search(engine, frame + interval);
        return Live();
    }

    // Things that come and go but only ever under a few objects (fish in their sea areas, buttons
    // on the screen's canvases): the active ones under the components `places()` lists, searched
    // again every `interval` frames or when the scene changed. The rest of the scene (the crowd)
    // is never walked.
    template <class Places>
    const std::vector<T*>& Under(eng::Engine& engine, uint64_t frame, uint64_t interval,
                                 const Places& places) {
        if (frame >= nextSearch_ || engine.ActiveScene() != scene_) {
            refs_.clear();
            found_.clear();
            for (const auto* place : places())
                if (place->Object().ActiveInHierarchy())
                    place->Object().GetComponentsInChildren(found_, false);
            for (T* t : found_)
                refs_.emplace_back(t);
            nextSearch_ = frame + interval;
            scene_ = engine.ActiveScene();
        }
        return Live();
    }

    // The next look searches the scene again.
    void Refresh() { nextSearch_ = 0; }

private:
    void Search(eng::Engine& engine, uint64_t next) {
        refs_.clear();
        for (T* t : engine.FindObjectsOfType<T>(true))
            refs_.emplace_back(t);
        nextSearch_ = next;
        scene_ = engine.ActiveScene();
    }
    const std::vector<T*>& Live() {
        live_.clear();
        for (const eng::Ref<T>& r : refs_)
            if (T* t = r.Get()) live_.push_back(t);
        return live_;
    }

    std::vector<eng::Ref<T>> refs_;
    std::vector<T*> found_;
    std::vector<T*> live_;
    uint64_t nextSearch_ = 0;
    int scene_ = -1;
};

} // namespace app::autoplay
