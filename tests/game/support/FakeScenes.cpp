/*
 * Plays scene switches from the engine's own frame loop. Install hooks Advance into the start of
 * the frame, and immediate and background loads both end in Activate, which records the switch.
 * CopyPrefs stands apart and duplicates stored values by type.
 */
#include "game/support/FakeScenes.h"

#include <algorithm>

#include "engine/core/HookOrder.h"

namespace test {

FakeScenes& FakeScenes::Install(eng::Engine& engine, int activeScene, int sceneCount) {
    auto fake = std::make_unique<FakeScenes>(engine, sceneCount);
    FakeScenes& ref = *fake;
    engine.SetActiveScene(activeScene);
    // The hook keeps a plain pointer while ownership moves to Bind, so the fake must stay bound as
    // long as frames run.
    FakeScenes* raw = &ref;
    engine.AddPhaseHook(eng::Phase::FrameStart, "test.fake-scenes", eng::hook_order::kSceneSwapStart,
                        [raw](float) { raw->Advance(); });
    game::Scenes::Bind(std::move(fake));
    return ref;
}

void FakeScenes::LoadScene(int index) {
    syncLoads.push_back(index);
    Activate(index);
}

std::shared_ptr<game::SceneLoadHandle> FakeScenes::LoadSceneAsync(int index, bool allowActivation) {
    asyncLoads.push_back(index);
    auto load = std::make_shared<Load>();
    load->owner = this;
    load->index = index;
    load->allowed = allowActivation;
    loads.push_back(load);
    return load;
}

void FakeScenes::Advance() {
    // Iterates over a copy, because the builder run by Activate may start another load and grow
    // the list.
    const auto pending = loads;
    for (const auto& l : pending) {
        if (l->done) continue;
        l->progress = std::min(0.9f, l->progress + 0.9f / static_cast<float>(std::max(1, framesToLoad)));
        if (l->progress >= 0.9f - 1e-6f && l->allowed) {
            l->done = true;
            Activate(l->index);
        }
    }
}

void FakeScenes::Activate(int index) {
    activations.push_back(index);
    // The old scene is unloaded while its index is still the active one; the builder runs last,
    // under the new index.
    engine_.UnloadSceneObjects(engine_.ActiveScene());
    engine_.SetActiveScene(index);
    if (build) build(index);
}

std::unique_ptr<eng::MemoryPrefs> CopyPrefs(const eng::Prefs& prefs) {
    auto copy = std::make_unique<eng::MemoryPrefs>();
    for (const auto& e : prefs.Entries()) {
        if (auto* i = std::get_if<int32_t>(&e.value)) copy->SetInt(e.key, *i);
        if (auto* f = std::get_if<float>(&e.value)) copy->SetFloat(e.key, *f);
        if (auto* s = std::get_if<std::string>(&e.value)) copy->SetString(e.key, *s);
    }
    return copy;
}

} // namespace test
