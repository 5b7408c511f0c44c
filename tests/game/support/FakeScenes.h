// A scripted scene loader for tests: background loads advance a fixed number of frames to 0.9,
// then activate once allowed; activation unloads the old scene's objects, switches the engine's
// active index and runs an optional builder for the new scene.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/core/SceneLoader.h"

namespace test {

class FakeScenes : public game::SceneLoader {
public:
    struct Load : game::SceneLoadHandle {
        FakeScenes* owner = nullptr;
        int index = 0;
        bool allowed = false;
        bool done = false;
        float progress = 0.0f;
        float Progress() const override { return done ? 1.0f : progress; }
        bool IsDone() const override { return done; }
        void AllowActivation() override { allowed = true; }
    };

    // Binds a new fake to the engine and returns it (owned by the engine).
    static FakeScenes& Install(eng::Engine& engine, int activeScene = 1, int sceneCount = 9);

    FakeScenes(eng::Engine& engine, int sceneCount) : engine_(engine), sceneCount_(sceneCount) {}

    void LoadScene(int index) override;
    std::shared_ptr<game::SceneLoadHandle> LoadSceneAsync(int index, bool allowActivation) override;
    int SceneCount() const override { return sceneCount_; }
    int ActiveSceneIndex() const override { return engine_.ActiveScene(); }

    int framesToLoad = 3;           // frames until a background load reaches 0.9
    std::function<void(int)> build; // makes the objects of a scene that was activated
    std::vector<int> syncLoads;
    std::vector<int> asyncLoads;
    std::vector<int> activations;
    std::vector<std::shared_ptr<Load>> loads;

private:
    void Advance();
    void Activate(int index);
    eng::Engine& engine_;
    int sceneCount_;
};

// What a restart reads: a copy of every stored value.
std::unique_ptr<eng::MemoryPrefs> CopyPrefs(const eng::Prefs& prefs);

} // namespace test
