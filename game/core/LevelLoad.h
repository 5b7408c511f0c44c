// The lifecycle hub: which scene is showing, the world number and the world key that scopes every
// per-world save key, the first load from the loader scene, world changes behind the screen cover,
// and the three broadcasts (save now, the scene is about to change, the first world is shown).
// Its state is class-wide, one per engine: LevelLoad::Static().
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/time/Clock.h"

namespace game {

class LevelLoad;
class SceneLoadHandle;

struct LevelLoadState {
    explicit LevelLoadState(eng::Engine& owner) : engine(&owner) {}
    eng::Engine* engine; // the engine this state belongs to
    int CurrentSceneIndex = 2;
    std::string WorldKey = "World_1";
    int PreLevel = 0;
    eng::DateTime QuitTime;
    eng::Event<> OnSaveData;
    eng::Event<> OnSceneChange;
    eng::Event<> OnStart;
    eng::Ref<LevelLoad> instance;

    bool changingWorld = false; // from the fade-in to the end of the fade-out
    bool startFired = false;    // OnStart has been invoked in this run

    struct SceneReset {
        std::string name;
        std::function<void()> reset;
        eng::Handle owner; // empty: class-wide, never dropped
    };
    std::vector<SceneReset> sceneResets;
};

class LevelLoad : public eng::Component {
public:
    static void Bind(eng::TypeBinder<LevelLoad>& b);
    static constexpr int OverWorldIndex = 8;
    static constexpr int LoaderSceneIndex = 1;
    static constexpr float CoverDuration = 0.35f;
    static constexpr const char* LevelKey = "Level_";
    static constexpr const char* QuitTimeKey = "QuitTime_";

    static LevelLoadState& Static(eng::Engine& engine);
    static LevelLoadState& Static(); // of the running engine

    static int CurrentSceneIndex() { return Static().CurrentSceneIndex; }
    static const std::string& WorldKey() { return Static().WorldKey; }
    static int CurrentLevel() { return Static().CurrentSceneIndex - 1; }
    static bool IsOverWorld() { return Static().CurrentSceneIndex == OverWorldIndex; }
    static int PreLevel() { return Static().PreLevel; }
    static eng::DateTime QuitTime() { return Static().QuitTime; }
    static eng::Event<>& OnSaveData() { return Static().OnSaveData; }
    static eng::Event<>& OnSceneChange() { return Static().OnSceneChange; }
    static bool IsChangingWorld() { return Static().changingWorld; }
    static LevelLoad* Instance(eng::Engine& engine);
    static LevelLoad* Instance(); // of the running engine

    // Starts a world change to scene `index` on the live hub. Ignored without a hub, while another
    // world change runs, and for an index that is not a world or the overworld.
    static void LoadLevel(int index);
    static void UpdateWorldKey();
    // Save now: every listener writes, the list is emptied when `clear`, and the store is
    // committed so that what was written survives the process being killed.
    static void CallSave(bool clear);
    // Runs `reset` at every scene change, after the scene-change listeners. The hub never clears
    // these: class-wide values that belong to one scene are reset here. A second registration
    // under the same name replaces the first; a reset with an owner is dropped once it is gone.
    static void RegisterSceneReset(std::string name, std::function<void()> reset,
                                   const eng::Handleable* owner = nullptr);
    // Scene indices of worlds: 2 up to the last index before the overworld.
    static bool IsWorldSceneIndex(int index);
    static bool IsWorldSceneIndex(eng::Engine& engine, int index);
    static std::string WorldKeyFor(int sceneIndex) { return "World_" + std::to_string(sceneIndex - 1); }

    void FirstLoad(bool async);
    void AllowSceneActivation();
    float LoadingProgress() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnAppFocus(bool focused) override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    eng::Routine WorldChange(int index);
    static void RunSceneResets(eng::Engine& engine);
    static void MakeSceneInert(eng::Engine& engine);
    static void FireOnStart(eng::Engine& engine);
    static void CallSave(eng::Engine& engine, bool clear);
    static void UpdateWorldKey(eng::Engine& engine);

    std::shared_ptr<SceneLoadHandle> asyncLoad;
    bool activationAllowed_ = false;
};

} // namespace game
