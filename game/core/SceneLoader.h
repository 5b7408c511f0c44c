// The game's view of scene loading: the five calls the lifecycle hub needs. It is the engine's
// scene manager whenever the engine has one (every real run); tests bind a scripted fake
// (game::Scenes::Bind). An engine without a scene manager gets a bookkeeping loader that switches
// the active index and unloads the old scene's objects, enough for runs that build scenes in code.
#pragma once
#include <memory>

#include "engine/core/Engine.h"

namespace game {

// A background load. Progress stops at 0.9 while activation is held back.
class SceneLoadHandle {
public:
    virtual ~SceneLoadHandle() = default;
    virtual float Progress() const = 0;
    virtual bool IsDone() const = 0;
    virtual void AllowActivation() = 0;
};

class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual void LoadScene(int index) = 0;
    virtual std::shared_ptr<SceneLoadHandle> LoadSceneAsync(int index, bool allowActivation) = 0;
    virtual int SceneCount() const = 0;
    virtual int ActiveSceneIndex() const = 0;
};

// Class-wide: the loader the game uses in this engine.
class Scenes {
public:
    explicit Scenes(eng::Engine& engine);
    static SceneLoader& Get(eng::Engine& engine);
    static SceneLoader& Get(); // of the running engine
    static void Bind(std::unique_ptr<SceneLoader> loader);
    SceneLoader& Loader() { return *loader_; }

private:
    std::unique_ptr<SceneLoader> loader_;
};

// Number of scenes in a build: index 0, the loader, six worlds and the overworld.
inline constexpr int kDefaultSceneCount = 9;

} // namespace game
