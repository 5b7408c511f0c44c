#include "game/core/LevelLoad.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/RoutineHost.h"
#include "game/core/SaveData.h"
#include "game/core/SceneLoader.h"
#include "game/ui/ScreenCover.h"

namespace game {

namespace {
eng::Prefs& Store() {
    return eng::Engine::Get().GetPrefs();
}
} // namespace

LevelLoadState& LevelLoad::Static() {
    return eng::Engine::Get().State<LevelLoadState>();
}

LevelLoad* LevelLoad::Instance() {
    eng::Engine* engine = eng::Engine::Current();
    return engine ? engine->State<LevelLoadState>().instance.Get() : nullptr;
}

bool LevelLoad::IsWorldSceneIndex(int index) {
    return index >= 2 && index < std::min(Scenes::Get().SceneCount() - 1, OverWorldIndex);
}

void LevelLoad::OnCreate() {
    auto& s = Static();
    GetEngine().GetTime().targetFrameRate = 60;
    s.instance = this;
    // A stored index that is not a world (edited store, old build) is treated as absent.
    const int stored = Store().GetInt(LevelKey, LoaderSceneIndex);
    s.CurrentSceneIndex = IsWorldSceneIndex(stored) ? stored : LoaderSceneIndex;
    AnalyticsManager::Initialise();
    s.WorldKey = WorldKeyFor(s.CurrentSceneIndex);
    // Made to survive scene loads at once rather than at start: a first load from another
    // loader object's start would otherwise replace the loader scene with the hub still in it.
    eng::GameObject* root = &Object();
    while (root->Parent())
        root = root->Parent();
    GetEngine().MarkPersistent(root);
}

void LevelLoad::OnStart() {
    auto& s = Static();
    const auto stored = SaveData::GetDateTime(Store(), QuitTimeKey);
    s.QuitTime = stored ? *stored : GetEngine().GetClock().Now();
}

void LevelLoad::OnDestroy() {
    auto& s = Static();
    if (!s.instance) {
        s.instance.Reset();
        s.changingWorld = false;
    }
}

void LevelLoad::OnAppFocus(bool focused) {
    if (!focused) CallSave(false);
}

void LevelLoad::OnAppPause(bool paused) {
    if (paused) CallSave(false);
}

void LevelLoad::OnAppQuit() {
    CallSave(false);
    SaveData::SetDateTime(Store(), QuitTimeKey, GetEngine().GetClock().Now());
    Store().Save();
}

void LevelLoad::CallSave(bool clear) {
    auto& s = Static();
    if (!s.OnSaveData.Empty()) s.OnSaveData.Invoke();
    if (clear) s.OnSaveData.Clear();
    Store().Save();
}

void LevelLoad::UpdateWorldKey() {
    auto& s = Static();
    s.CurrentSceneIndex = Scenes::Get().ActiveSceneIndex();
    s.WorldKey = WorldKeyFor(s.CurrentSceneIndex);
}

void LevelLoad::RegisterSceneReset(std::string name, std::function<void()> reset,
                                   const eng::Handleable* owner) {
    auto& list = Static().sceneResets;
    LevelLoadState::SceneReset entry{std::move(name), std::move(reset),
                                     owner ? owner->GetHandle() : eng::Handle{}};
    for (auto& r : list)
        if (r.name == entry.name) {
            r = std::move(entry);
            return;
        }
    list.push_back(std::move(entry));
}

void LevelLoad::RunSceneResets() {
    auto& list = Static().sceneResets;
    std::erase_if(list, [](const auto& r) { return r.owner && !eng::ResolveHandle(r.owner); });
    const auto snapshot = list; // a reset may register another
    for (const auto& r : snapshot)
        if (!r.owner || eng::ResolveHandle(r.owner)) r.reset();
}

void LevelLoad::FireOnStart() {
    auto& s = Static();
    s.startFired = true;
    if (!s.OnStart.Empty()) s.OnStart.Invoke();
}

void LevelLoad::FirstLoad(bool async) {
    SceneLoader& scenes = Scenes::Get();
    if (scenes.ActiveSceneIndex() != LoaderSceneIndex || asyncLoad) return;
    auto& s = Static();
    s.PreLevel = 0;
    const int stored = Store().GetInt(LevelKey, 2);
    s.CurrentSceneIndex = IsWorldSceneIndex(stored) ? stored : 2;
    s.WorldKey = WorldKeyFor(s.CurrentSceneIndex);
    if (async) {
        asyncLoad = scenes.LoadSceneAsync(s.CurrentSceneIndex, false);
        activationAllowed_ = false;
    } else {
        scenes.LoadScene(s.CurrentSceneIndex);
        FireOnStart();
    }
}

void LevelLoad::AllowSceneActivation() {
    if (!asyncLoad || activationAllowed_) return;
    activationAllowed_ = true;
    asyncLoad->AllowActivation();
    FireOnStart();
}

float LevelLoad::LoadingProgress() const {
    if (!asyncLoad || asyncLoad->IsDone()) return 1.0f;
    // The engine reports at most 0.9 while activation is held back.
    return std::clamp(asyncLoad->Progress() / 0.9f, 0.0f, 1.0f);
}

void LevelLoad::LoadLevel(int index) {
    LevelLoad* hub = Instance();
    auto& s = Static();
    if (!hub || s.changingWorld) return;
    const bool overworld = index == OverWorldIndex && index < Scenes::Get().SceneCount();
    if (!IsWorldSceneIndex(index) && !overworld) return;
    s.changingWorld = true;
    hub->StartRoutine(hub->WorldChange(index));
}

void LevelLoad::MakeSceneInert() {
    // What the old scene does after the save would land under the next world's keys: its timed
    // calls are cancelled and its objects hidden (which stops their routines) until it unloads.
    eng::Engine& engine = eng::Engine::Get();
    const std::vector<eng::GameObject*> roots = engine.Roots();
    for (eng::GameObject* root : roots) {
        if (root->Scene() == eng::kPersistentScene || root->IsDestroyed()) continue;
        std::vector<eng::GameObject*> stack{root};
        while (!stack.empty()) {
            eng::GameObject* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->Components())
                c->CancelInvoke();
            for (eng::GameObject* child : o->Children())
                stack.push_back(child);
        }
    }
    for (eng::GameObject* root : roots)
        if (root->Scene() != eng::kPersistentScene && !root->IsDestroyed()) root->SetActive(false);
    // The persistent host keeps running across scenes, so its routines are stopped here.
    RoutineHost::StopWorldRoutines();
}

eng::Routine LevelLoad::WorldChange(int index) {
    auto& s = Static();
    ScreenCover::Cover(true, CoverDuration, 1.0f);
    co_await eng::WaitSeconds{CoverDuration};

    CallSave(true);
    if (!s.OnSceneChange.Empty()) s.OnSceneChange.Invoke();
    RunSceneResets();
    s.OnSceneChange.Clear();
    // The first world's start moment is over; listeners of a scene that goes must not be kept.
    s.OnStart.Clear();
    MakeSceneInert();

    s.PreLevel = CurrentLevel();
    s.CurrentSceneIndex = index;
    s.WorldKey = WorldKeyFor(index);
    if (index != OverWorldIndex) {
        Store().SetInt(LevelKey, index);
        Store().Save();
    }

    const auto load = Scenes::Get().LoadSceneAsync(index, true);
    while (load && !load->IsDone())
        co_await eng::NextFrame{};

    ScreenCover::Cover(false, CoverDuration / 2, 1.0f);
    co_await eng::WaitSeconds{CoverDuration / 2};
    s.changingWorld = false;
}

} // namespace game
