#include "app/EngineBindings.h"

#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/UrlOpener.h"
#include "game/analytics/AnalyticsSink.h"
#include "game/core/DeviceServices.h"
#include "game/core/Pool.h"
#include "game/core/RemoteValues.h"
#include "game/core/SceneLoader.h"

namespace app {

namespace {

class RemoteConfigValues : public game::RemoteValues {
public:
    explicit RemoteConfigValues(eng::RemoteConfig& rc) : rc_(rc) {}
    int64_t GetInt(const std::string& key, int64_t def) const override {
        // The service holds 32-bit integers; a default outside that range passes through as is.
        if (!rc_.HasKey(key)) return def;
        return rc_.GetInt(key, 0);
    }
    bool IsInitialised() const override { return rc_.IsInitialised(); }
    void OnReady(std::function<void()> fn) override { rc_.OnReady(std::move(fn)); }

private:
    eng::RemoteConfig& rc_;
};

class ServiceAnalytics : public game::AnalyticsSink {
public:
    explicit ServiceAnalytics(eng::Analytics& a) : a_(a) {}
    void Initialise() override { a_.Initialise(); }
    void DesignEvent(const std::string& name, std::optional<float> value) override {
        a_.DesignEvent(name, value);
    }
    void ProgressionEvent(game::SinkProgressionStatus status, const std::vector<std::string>& levels,
                          int score) override {
        a_.ProgressionEvent(static_cast<eng::ProgressionStatus>(status), levels, score);
    }

private:
    eng::Analytics& a_;
};

class ServiceDevice : public game::DeviceOutput {
public:
    ServiceDevice(eng::UrlOpener& urls, eng::Haptics& haptics) : urls_(urls), haptics_(haptics) {}
    void OpenUrl(const std::string& address) override { urls_.Open(address); }
    void Vibrate(int milliseconds) override { haptics_.Pulse(milliseconds); }

private:
    eng::UrlOpener& urls_;
    eng::Haptics& haptics_;
};

class SceneLoadOf : public game::SceneLoadHandle {
public:
    explicit SceneLoadOf(eng::AsyncSceneLoad load) : load_(std::move(load)) {}
    float Progress() const override { return load_.Progress(); }
    bool IsDone() const override { return load_.IsDone(); }
    void AllowActivation() override { load_.AllowActivation(); }

private:
    eng::AsyncSceneLoad load_;
};

class SceneManagerLoader : public game::SceneLoader {
public:
    explicit SceneManagerLoader(eng::SceneManager& scenes) : scenes_(scenes) {}
    void LoadScene(int index) override { scenes_.LoadScene(index); }
    std::shared_ptr<game::SceneLoadHandle> LoadSceneAsync(int index, bool allowActivation) override {
        return std::make_shared<SceneLoadOf>(scenes_.LoadSceneAsync(index, allowActivation));
    }
    int SceneCount() const override { return scenes_.SceneCount(); }
    int ActiveSceneIndex() const override { return scenes_.ActiveSceneIndex(); }

private:
    eng::SceneManager& scenes_;
};

} // namespace

void BindScenes(eng::Engine& engine) {
    game::Scenes::Bind(std::make_unique<SceneManagerLoader>(engine.State<eng::SceneManager>()));
    auto& library = engine.State<eng::ContentLibrary>();
    game::Pool::SetInstantiator([&library](const std::string& name) { return library.Instantiate(name); });
}

void BindEngineServices(eng::Engine& engine) {
    game::Remote::Bind(std::make_unique<RemoteConfigValues>(engine.State<eng::RemoteConfig>()));
    game::Analytics::Bind(std::make_unique<ServiceAnalytics>(engine.State<eng::Analytics>()));
    game::Device::Bind(
        std::make_unique<ServiceDevice>(engine.State<eng::UrlOpener>(), engine.State<eng::Haptics>()));
}

} // namespace app
