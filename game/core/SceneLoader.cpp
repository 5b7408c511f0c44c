/*
 * Gives the game one scene-loading interface per engine, backed either by the engine's
 * SceneManager or by a loader that only swaps the active index. Scenes picks the loader when it is
 * constructed, and Bind can replace it later. Callers reach it through Get, and follow a
 * background load by polling the handle they receive.
 */
#include "game/core/SceneLoader.h"

#include "engine/scene/SceneManager.h"

namespace game {

namespace {

// The engine's scene manager, for every run that has one (a real run always does).
class SceneManagerLoader : public SceneLoader {
public:
    explicit SceneManagerLoader(eng::SceneManager& scenes) : scenes_(scenes) {}
    void LoadScene(int index) override { scenes_.LoadScene(index); }
    std::shared_ptr<SceneLoadHandle> LoadSceneAsync(int index, bool allowActivation) override {
        return std::make_shared<Load>(scenes_.LoadSceneAsync(index, allowActivation));
    }
    int SceneCount() const override { return scenes_.SceneCount(); }
    int ActiveSceneIndex() const override { return scenes_.ActiveSceneIndex(); }

private:
    // Adapts the engine's load object to the game's handle by holding it and forwarding each call.
    struct Load : SceneLoadHandle {
        explicit Load(eng::AsyncSceneLoad l) : load(std::move(l)) {}
        eng::AsyncSceneLoad load;
        float Progress() const override { return load.Progress(); }
        bool IsDone() const override { return load.IsDone(); }
        void AllowActivation() override { load.AllowActivation(); }
    };
    eng::SceneManager& scenes_;
};

// Replaces the active scene by index only: the old scene's objects go, nothing new is read.
class BookkeepingLoader : public SceneLoader {
public:
    explicit BookkeepingLoader(eng::Engine& engine) : engine_(engine) {}

    void LoadScene(int index) override {
        // Unloading comes first because ActiveScene() still names the old scene until the index
        // changes.
        engine_.UnloadSceneObjects(engine_.ActiveScene());
        engine_.SetActiveScene(index);
    }

    std::shared_ptr<SceneLoadHandle> LoadSceneAsync(int index, bool allowActivation) override {
        // Nothing is unloaded or switched here; the handle does that when it is polled.
        auto handle = std::make_shared<Handle>(engine_, index);
        handle->allowed = allowActivation;
        return handle;
    }

    int SceneCount() const override { return kDefaultSceneCount; }
    int ActiveSceneIndex() const override { return engine_.ActiveScene(); }

private:
    struct Handle : SceneLoadHandle {
        Handle(eng::Engine& e, int i) : engine(e), index(i) {}
        eng::Engine& engine;
        int index;
        bool allowed = false;
        mutable bool done = false;
        float Progress() const override { return done ? 1.0f : 0.9f; }
        // The poll itself performs the switch, once activation is allowed, so a caller that never
        // asks IsDone never changes scene. That is why done is mutable in a const method. It is
        // set before the switch, so later polls only return true.
        bool IsDone() const override {
            if (!done && allowed) {
                done = true;
                engine.UnloadSceneObjects(engine.ActiveScene());
                engine.SetActiveScene(index);
            }
            return done;
        }
        void AllowActivation() override { allowed = true; }
    };

    eng::Engine& engine_;
};

} // namespace

Scenes::Scenes(eng::Engine& engine) {
    // Decided once: a scene manager added to the engine after this point is not picked up.
    if (auto* manager = engine.FindState<eng::SceneManager>())
        loader_ = std::make_unique<SceneManagerLoader>(*manager);
    else
        loader_ = std::make_unique<BookkeepingLoader>(engine);
}

SceneLoader& Scenes::Get(eng::Engine& engine) {
    return engine.State<Scenes>().Loader();
}

SceneLoader& Scenes::Get() {
    return Get(eng::Engine::Get());
}

void Scenes::Bind(std::unique_ptr<SceneLoader> loader) {
    auto& self = eng::Engine::Get().State<Scenes>();
    // A null loader leaves the current one in place, so Loader() has something to return. A
    // replacement destroys the old loader, and references from earlier Get calls end with it.
    if (loader) self.loader_ = std::move(loader);
}

} // namespace game
