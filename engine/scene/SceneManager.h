// Scenes by build index (engine.State<SceneManager>()): the build list of the content folder,
// loading a scene in place of the current one at once or in the background, and objects marked
// persistent surviving every load. When a swap happens within a frame: docs/scenes.md.
#pragma once
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace eng {

class ContentReport;
class Engine;

namespace detail {
struct SceneLoadState;
}

// A background scene load. An empty handle stands for no load: done, progress 1.
class AsyncSceneLoad {
public:
    AsyncSceneLoad() = default;
    // Rises over a few frames to 0.9 and stays there while activation is held back; 1 once active.
    float Progress() const;
    // True once the scene is active (or the load was refused: see Failed()).
    bool IsDone() const;
    // Lets a held-back load activate at the next swap point after it has loaded.
    void AllowActivation();
    bool ActivationAllowed() const;
    // The index was not in the build list; nothing was loaded.
    bool Failed() const;
    int SceneIndex() const;
    bool Valid() const { return state_ != nullptr; }

private:
    friend class SceneManager;
    explicit AsyncSceneLoad(std::shared_ptr<detail::SceneLoadState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::SceneLoadState> state_;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Mounts the content folder (see ContentLibrary::Mount) and reads its build list.
    bool Mount(const std::filesystem::path& contentDir);
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    int ActiveSceneIndex() const;
    // The scene file of an index, relative to the content folder ("" when unusable or unknown).
    std::string ScenePath(int index) const;

    // Replaces every non-persistent object by scene `index`: at once when no frame is running,
    // else at the frame's swap point. An index outside the build list is reported and ignored, and
    // so is every request while the engine shuts down.
    void LoadScene(int index);
    // Starts loading scene `index` in the background; it activates at a swap point once it has
    // loaded and activation is allowed. Loads run one after another, in the order asked.
    AsyncSceneLoad LoadSceneAsync(int index, bool allowActivation = true);
    // Swap points a background load needs before it has loaded (at least 1; 3 by default).
    void SetLoadFrames(int frames);

    // Invoked with the index right after a scene became active (its objects created and enabled).
    Event<int> OnActivated;

    ContentReport& Report();

private:
    void SwapPoint(bool advanceLoads);
    void RunPendingLoads();
    void AdvanceBackgroundLoad();
    void Swap(int index, const std::vector<Handle>* prebuilt);
    void UnloadCurrent();
    std::vector<Handle> BuildDetached(int index);
    bool CheckIndex(int index);

    Engine& engine_;
    std::vector<std::string> scenes_;
    std::optional<int> pending_;
    std::deque<std::shared_ptr<detail::SceneLoadState>> background_;
    int loadFrames_ = 3;
    bool swapping_ = false;
};

} // namespace eng
