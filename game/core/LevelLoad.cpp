/*
 * Drives scene changes and the saving around them from one hub component whose shared state hangs
 * on the engine. The loader scene calls FirstLoad and, for a background load,
 * AllowSceneActivation; later changes go through LoadLevel, which runs WorldChange as a routine on
 * the hub. Saving invokes the registered listeners and then commits the store. Listeners build
 * their keys from WorldKey, so the old world must be saved before the index and key move on.
 */
#include "game/core/LevelLoad.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/RoutineHost.h"
#include "game/core/SaveData.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneLoader.h"
#include "game/ui/ScreenCover.h"

namespace game {

LevelLoadState& LevelLoad::Static(eng::Engine& engine) {
    return engine.State<LevelLoadState>();
}

LevelLoadState& LevelLoad::Static() {
    return Static(eng::Engine::Get());
}

LevelLoad* LevelLoad::Instance(eng::Engine& engine) {
    return Static(engine).instance.Get();
}

LevelLoad* LevelLoad::Instance() {
    // Tolerates having no current engine, unlike Static(), so callers can test the result for
    // null.
    eng::Engine* engine = eng::Engine::Current();
    return engine ? Instance(*engine) : nullptr;
}

bool LevelLoad::IsWorldSceneIndex(eng::Engine& engine, int index) {
    // The last scene in the list is excluded as well as the overworld: with 6 scenes the worlds
    // are 2 to 4, with 9 or more they are 2 to 7.
    return index >= 2 && index < std::min(Scenes::Get(engine).SceneCount() - 1, OverWorldIndex);
}

bool LevelLoad::IsWorldSceneIndex(int index) {
    return IsWorldSceneIndex(*Static().engine, index);
}

void LevelLoad::OnCreate() {
    eng::Engine& engine = GetEngine();
    auto& s = Static(engine);
    GetEngine().GetTime().targetFrameRate = 60;
    s.instance = this;
    // A stored index that is not a world (edited store, old build) is treated as absent.
    const int stored = SaveData::GetInt(engine.GetPrefs(), LevelKey, LoaderSceneIndex);
    s.CurrentSceneIndex = IsWorldSceneIndex(engine, stored) ? stored : LoaderSceneIndex;
    AnalyticsManager::Initialise(engine);
    // The key number is the scene index less one: scene 2 gives "World_1", and the loader fallback
    // 1 gives "World_0" until FirstLoad picks a world.
    s.WorldKey = WorldKeyFor(s.CurrentSceneIndex);
    // Made to survive scene loads at once rather than at start: a first load from another
    // loader object's start would otherwise replace the loader scene with the hub still in it.
    eng::GameObject* root = &Object();
    while (root->Parent())
        root = root->Parent();
    GetEngine().MarkPersistent(root);
}

void LevelLoad::OnStart() {
    auto& s = Static(GetEngine());
    const auto stored = SaveData::GetDateTime(GetEngine().GetPrefs(), QuitTimeKey);
    // Without a stored quit time the present is used, so time away counts as nothing on a first
    // run.
    s.QuitTime = stored ? *stored : GetEngine().GetClock().Now();
}

void LevelLoad::OnDestroy() {
    auto& s = Static(GetEngine());
    // The shared state is reset only when the reference no longer resolves, so a hub destroyed
    // after another took its place leaves the newer one alone. Clearing changingWorld matters
    // because a WorldChange cut short never reaches its last line, and LoadLevel would refuse from
    // then on.
    if (!s.instance) {
        s.instance.Reset();
        s.changingWorld = false;
    }
}

void LevelLoad::OnAppFocus(bool focused) {
    // Listeners are kept, because the same scene goes on when the player returns and must be able
    // to save again.
    if (!focused) CallSave(GetEngine(), false);
}

void LevelLoad::OnAppPause(bool paused) {
    if (paused) CallSave(GetEngine(), false);
}

void LevelLoad::OnAppQuit() {
    // One commit for the whole quit moment: the listeners' values and the quit time together.
    auto& s = Static(GetEngine());
    if (!s.OnSaveData.Empty()) s.OnSaveData.Invoke();
    SaveData::SetDateTime(GetEngine().GetPrefs(), QuitTimeKey, GetEngine().GetClock().Now());
    SaveCommits::Now(GetEngine());
}

void LevelLoad::CallSave(eng::Engine& engine, bool clear) {
    auto& s = Static(engine);
    if (!s.OnSaveData.Empty()) s.OnSaveData.Invoke();
    // Cleared after the listeners have written, so the leaving scene gets its last save but is not
    // called again under the next world's key.
    if (clear) s.OnSaveData.Clear();
    SaveCommits::Now(engine);
}

void LevelLoad::CallSave(bool clear) {
    CallSave(*Static().engine, clear);
}

void LevelLoad::UpdateWorldKey(eng::Engine& engine) {
    auto& s = Static(engine);
    s.CurrentSceneIndex = Scenes::Get(engine).ActiveSceneIndex();
    s.WorldKey = WorldKeyFor(s.CurrentSceneIndex);
}

void LevelLoad::UpdateWorldKey() {
    UpdateWorldKey(*Static().engine);
}

void LevelLoad::RegisterSceneReset(std::string name, std::function<void()> reset,
                                   const eng::Handleable* owner) {
    auto& list = Static().sceneResets;
    LevelLoadState::SceneReset entry{std::move(name), std::move(reset),
                                     owner ? owner->GetHandle() : eng::Handle{}};
    for (auto& r : list)
        if (r.name == entry.name) {
            // Replacing in place keeps the entry's position in the running order.
            r = std::move(entry);
            return;
        }
    list.push_back(std::move(entry));
}

void LevelLoad::RunSceneResets(eng::Engine& engine) {
    auto& list = Static(engine).sceneResets;
    // Resets whose owner is gone are dropped before the copy is taken. The owner is checked again
    // in the loop because an earlier reset may destroy a later one's owner. A reset registered
    // during the loop first runs at the next scene change.
    std::erase_if(list, [](const auto& r) { return r.owner && !eng::ResolveHandle(r.owner); });
    const auto snapshot = list; // a reset may register another
    for (const auto& r : snapshot)
        if (!r.owner || eng::ResolveHandle(r.owner)) r.reset();
}

void LevelLoad::FireOnStart(eng::Engine& engine) {
    auto& s = Static(engine);
    // Set before the listeners run, so one that reads the flag already sees true.
    s.startFired = true;
    if (!s.OnStart.Empty()) s.OnStart.Invoke();
}

void LevelLoad::FirstLoad(bool async) {
    eng::Engine& engine = GetEngine();
    SceneLoader& scenes = Scenes::Get(engine);
    // Works only from the loader scene and only once per background load, so a repeated call
    // cannot start a second one.
    if (scenes.ActiveSceneIndex() != LoaderSceneIndex || asyncLoad) return;
    auto& s = Static(engine);
    s.PreLevel = 0;
    const int stored = SaveData::GetInt(engine.GetPrefs(), LevelKey, 2);
    s.CurrentSceneIndex = IsWorldSceneIndex(engine, stored) ? stored : 2;
    s.WorldKey = WorldKeyFor(s.CurrentSceneIndex);
    if (async) {
        // The load is started with activation held back; AllowSceneActivation releases it and
        // fires the start event then.
        asyncLoad = scenes.LoadSceneAsync(s.CurrentSceneIndex, false);
        activationAllowed_ = false;
    } else {
        scenes.LoadScene(s.CurrentSceneIndex);
        FireOnStart(engine);
    }
}

void LevelLoad::AllowSceneActivation() {
    if (!asyncLoad || activationAllowed_) return;
    activationAllowed_ = true;
    asyncLoad->AllowActivation();
    FireOnStart(GetEngine());
}

float LevelLoad::LoadingProgress() const {
    if (!asyncLoad || asyncLoad->IsDone()) return 1.0f;
    // The engine reports at most 0.9 while activation is held back.
    return std::clamp(asyncLoad->Progress() / 0.9f, 0.0f, 1.0f);
}

void LevelLoad::LoadLevel(int index) {
    auto& s = Static();
    eng::Engine& engine = *s.engine;
    LevelLoad* hub = s.instance.Get();
    if (!hub || s.changingWorld) return;
    const bool overworld = index == OverWorldIndex && index < Scenes::Get(engine).SceneCount();
    if (!IsWorldSceneIndex(engine, index) && !overworld) return;
    // Set before the routine starts, so a second call in the same frame is refused.
    s.changingWorld = true;
    // The hub runs the routine because it persists across scenes; a routine on a scene object
    // would stop when MakeSceneInert hides it.
    hub->StartRoutine(hub->WorldChange(index));
}

void LevelLoad::MakeSceneInert(eng::Engine& engine) {
    // What the old scene does after the save would land under the next world's keys: its timed
    // calls are cancelled and its objects hidden (which stops their routines) until it unloads.
    const std::vector<eng::GameObject*> roots = engine.Roots();
    for (eng::GameObject* root : roots) {
        if (root->Scene() == eng::kPersistentScene || root->IsDestroyed()) continue;
        // An explicit stack visits each descendant, not just the root. Timed calls are cancelled
        // in the whole scene before the second loop hides anything.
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
    RoutineHost::StopWorldRoutines(engine);
}

eng::Routine LevelLoad::WorldChange(int index) {
    eng::Engine& engine = GetEngine();
    auto& s = Static(engine);
    ScreenCover::Cover(engine, true, CoverDuration, 1.0f);
    co_await eng::WaitSeconds{CoverDuration};

    // Runs behind the full cover, while WorldKey still names the old world.
    CallSave(engine, true);
    if (!s.OnSceneChange.Empty()) s.OnSceneChange.Invoke();
    RunSceneResets(engine);
    s.OnSceneChange.Clear();
    // The first world's start moment is over; listeners of a scene that goes must not be kept.
    s.OnStart.Clear();
    MakeSceneInert(engine);

    // Must come before the index changes, as CurrentLevel derives from it: going from scene 3 to 5
    // leaves PreLevel at 2 and WorldKey at "World_4".
    s.PreLevel = CurrentLevel();
    s.CurrentSceneIndex = index;
    s.WorldKey = WorldKeyFor(index);
    // The overworld is not remembered, so the next launch opens the last real world.
    if (index != OverWorldIndex) {
        engine.GetPrefs().SetInt(LevelKey, index);
        SaveCommits::Request(engine);
    }

    const auto load = Scenes::Get(engine).LoadSceneAsync(index, true);
    // A null handle skips the wait, and the cover is still lifted.
    while (load && !load->IsDone())
        co_await eng::NextFrame{};

    ScreenCover::Cover(engine, false, CoverDuration / 2, 1.0f);
    co_await eng::WaitSeconds{CoverDuration / 2};
    s.changingWorld = false;
}

void LevelLoad::Bind(eng::TypeBinder<LevelLoad>& b) {
    // The wired component is ignored here; LoadLevel finds the live hub itself.
    b.Op("LoadLevel", [](LevelLoad&, const eng::CallArg& a) { LoadLevel(a.AsInt()); });
    b.Op("FirstLoad", [](LevelLoad& c, const eng::CallArg& a) { c.FirstLoad(a.AsBool(true)); });
    b.Op("AllowSceneActivation", &LevelLoad::AllowSceneActivation);
}

} // namespace game
