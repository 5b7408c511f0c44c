#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <set>

#include "engine/content/BuildList.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"

namespace eng {

namespace {
// Loads asked for by the hooks of a scene that is being activated, run at the same swap point;
// more than this in a row wait for the next one, so two scenes loading each other cannot hang a frame.
constexpr int kMaxChainedLoads = 4;
// Unload callbacks may create objects in the scene being left; they are unloaded too, this often.
constexpr int kMaxUnloadRounds = 8;
constexpr float kLoadedProgress = 0.9f;
} // namespace

namespace detail {
struct SceneLoadState {
    int index = -1;
    bool allow = true;
    bool failed = false;
    bool done = false;
    bool built = false;
    int steps = 0;
    float progress = 0.0f;
    std::vector<Handle> roots; // detached until activation
};
} // namespace detail

float AsyncSceneLoad::Progress() const {
    return state_ ? state_->progress : 1.0f;
}
bool AsyncSceneLoad::IsDone() const {
    return !state_ || state_->done;
}
void AsyncSceneLoad::AllowActivation() {
    if (state_) state_->allow = true;
}
bool AsyncSceneLoad::ActivationAllowed() const {
    return !state_ || state_->allow;
}
bool AsyncSceneLoad::Failed() const {
    return state_ && state_->failed;
}
int AsyncSceneLoad::SceneIndex() const {
    return state_ ? state_->index : -1;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    // Requests made after the end-of-frame swap point (deferred destruction callbacks) are served
    // before the next frame's starts.
    engine_.AddPhaseHook(Phase::FrameStart, "scenes.swap", hook_order::kSceneSwapStart,
                         [this](float) { SwapPoint(false); });
    engine_.AddPhaseHook(Phase::FrameEnd, "scenes.swap", hook_order::kSceneSwapEnd,
                         [this](float) { SwapPoint(true); });
}

ContentReport& SceneManager::Report() {
    return engine_.State<ContentLibrary>().Report();
}

bool SceneManager::Mount(const std::filesystem::path& contentDir) {
    ContentLibrary& library = engine_.State<ContentLibrary>();
    if (!library.Mount(contentDir)) return false;
    scenes_ = ReadBuildList(library);
    return !scenes_.empty();
}

int SceneManager::ActiveSceneIndex() const {
    return engine_.ActiveScene();
}

std::string SceneManager::ScenePath(int index) const {
    return index >= 0 && index < SceneCount() ? scenes_[static_cast<size_t>(index)] : std::string();
}

void SceneManager::SetLoadFrames(int frames) {
    loadFrames_ = std::max(1, frames);
}

bool SceneManager::CheckIndex(int index) {
    if (index >= 0 && index < SceneCount()) return true;
    ContentLibrary& library = engine_.State<ContentLibrary>();
    library.Report().Add(
        library.DisplayName(library.Dir() / "build.json"), {},
        "scene index " + std::to_string(index) + " is not in the build list (" +
            (scenes_.empty() ? std::string("which is empty") : "0.." + std::to_string(SceneCount() - 1)) +
            ")");
    return false;
}

void SceneManager::LoadScene(int index) {
    if (engine_.IsShuttingDown() || !CheckIndex(index)) return;
    pending_ = index;
    // Inside a frame some hook or routine of the scene being left may be on the stack.
    if (engine_.InFrame() || swapping_) return;
    RunPendingLoads();
}

AsyncSceneLoad SceneManager::LoadSceneAsync(int index, bool allowActivation) {
    auto state = std::make_shared<detail::SceneLoadState>();
    state->index = index;
    state->allow = allowActivation;
    if (engine_.IsShuttingDown() || !CheckIndex(index)) {
        state->failed = true;
        state->done = true;
        state->progress = 1.0f;
        return AsyncSceneLoad(state);
    }
    background_.push_back(state);
    return AsyncSceneLoad(state);
}

void SceneManager::SwapPoint(bool advanceLoads) {
    if (swapping_) return;
    RunPendingLoads();
    if (advanceLoads) AdvanceBackgroundLoad();
}

void SceneManager::RunPendingLoads() {
    for (int i = 0; i < kMaxChainedLoads && pending_; ++i) {
        const int index = *pending_;
        pending_.reset();
        Swap(index, nullptr);
    }
}

void SceneManager::AdvanceBackgroundLoad() {
    if (background_.empty()) return;
    std::shared_ptr<detail::SceneLoadState> load = background_.front();
    if (load->steps < loadFrames_) {
        if (!load->built) {
            load->roots = BuildDetached(load->index);
            load->built = true;
        }
        ++load->steps;
        // The last step reads exactly the loaded value, so callers may compare with it.
        load->progress = load->steps == loadFrames_ ? kLoadedProgress
                                                    : kLoadedProgress * static_cast<float>(load->steps) /
                                                          static_cast<float>(loadFrames_);
    }
    if (load->steps < loadFrames_ || !load->allow) return;
    background_.pop_front();
    Swap(load->index, &load->roots);
    load->roots.clear();
    load->progress = 1.0f;
    load->done = true;
    // Hooks of the new scene may have asked for another scene already.
    RunPendingLoads();
}

std::vector<Handle> SceneManager::BuildDetached(int index) {
    std::vector<Handle> out;
    const std::string& path = scenes_[static_cast<size_t>(index)];
    if (path.empty()) return out; // reported with the build list
    for (GameObject* root : engine_.State<ContentLibrary>().BuildScene(path))
        out.push_back(root->GetHandle());
    return out;
}

void SceneManager::UnloadCurrent() {
    for (int round = 0; round < kMaxUnloadRounds; ++round) {
        std::set<int> scenes;
        for (GameObject* r : engine_.Roots())
            if (r->Scene() != kPersistentScene) scenes.insert(r->Scene());
        if (scenes.empty()) return;
        for (int scene : scenes)
            engine_.UnloadSceneObjects(scene);
    }
    Report().Add({}, {}, "objects kept appearing while a scene was unloaded; some were left in place");
}

void SceneManager::Swap(int index, const std::vector<Handle>* prebuilt) {
    swapping_ = true;
    UnloadCurrent();
    engine_.SetActiveScene(index);
    std::vector<Handle> built;
    if (!prebuilt) built = BuildDetached(index);
    std::vector<GameObject*> roots;
    for (Handle h : prebuilt ? *prebuilt : built)
        if (auto* root = static_cast<GameObject*>(engine_.Resolve(h))) roots.push_back(root);
    engine_.SpawnRoots(roots, index);
    OnActivated.Invoke(index);
    swapping_ = false;
}

} // namespace eng
