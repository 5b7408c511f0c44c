#include "app/Session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/EngineBindings.h"
#include "app/Identity.h"
#include "app/ObservedPrefs.h"
#include "app/Printable.h"
#include "app/Registrations.h"
#include "app/desktop/Desktop.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/QuitSignal.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/UrlOpener.h"
#include "game/core/LevelLoad.h"

namespace app {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr int kLoaderScene = 1;
constexpr float kRemoteConfigDelay = 0.5f; // the service answers after a short while, like a network

std::string SceneName(int index) {
    if (index == kLoaderScene) return "loader";
    if (index == game::LevelLoad::OverWorldIndex) return "overworld";
    if (index >= 2 && index <= 7) return "world " + std::to_string(index - 1);
    return "scene " + std::to_string(index);
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

int RunSession(const Options& options, const std::filesystem::path& dataDir,
               std::unique_ptr<eng::Prefs> prefs) {
    // One line per save moment: several commits in one frame (save broadcast, quit time) are one.
    bool quiet = false;
    eng::Engine* running = nullptr;
    uint64_t lastSavedFrame = UINT64_MAX;
    auto observed = std::make_unique<ObservedPrefs>(std::move(prefs), [&](bool ok) {
        const uint64_t frame = running ? running->GetTime().frame : 0;
        if (quiet || (ok && frame == lastSavedFrame)) return;
        if (ok) lastSavedFrame = frame;
        std::printf(ok ? "saved\n" : "save failed: the store keeps the previous save\n");
        std::fflush(stdout);
    });

    eng::EngineConfig config;
    config.seed = options.seed;
    config.fixedStep = kHeadlessFrame;
    config.prefs = std::move(observed);
    config.clock = std::make_unique<eng::SystemClock>();
    eng::Engine engine(std::move(config));
    running = &engine;
    RegisterAll(engine);
    BindEngineServices(engine);
    BindScenes(engine);
    TellGameAboutProgram(engine);

    auto& analytics = engine.State<eng::Analytics>();
    analytics.SetLogFile((dataDir / "analytics.jsonl").string());
    auto& remote = engine.State<eng::RemoteConfig>();
    if (!options.remoteConfig.empty()) remote.LoadFile(options.remoteConfig);
    remote.Start(kRemoteConfigDelay);
    engine.State<eng::UrlOpener>().SetSystemOpening(!options.headless);

    std::string contentError;
    const auto found = FindContentDir(options.contentDir, ProgramDir(), contentError);
    if (!found) {
        std::fprintf(stderr, "reefkeeper: %s\n", contentError.c_str());
        return 1;
    }
    const std::filesystem::path& contentDir = *found;
    auto& scenes = engine.State<eng::SceneManager>();
    auto& library = engine.State<eng::ContentLibrary>();
    const bool mounted = scenes.Mount(contentDir);
    if (!mounted || !library.Report().Lines().empty()) {
        std::fprintf(stderr, "reefkeeper: the content in %s has problems:\n",
                     Printable(contentDir.string()).c_str());
        for (const auto& line : library.Report().Lines())
            std::fprintf(stderr, "  %s\n", line.c_str());
        if (!mounted) std::fprintf(stderr, "  the content folder could not be mounted\n");
        return 1;
    }
    // Broken content met later (a scene file, a template) is reported as it is read.
    library.Report().onLine = [](const std::string& line) {
        std::fprintf(stderr, "content: %s\n", line.c_str());
    };

    scenes.OnActivated.Add([](int index) {
        std::printf("scene loaded: %d (%s)\n", index, SceneName(index).c_str());
        if (game::LevelLoad::IsWorldSceneIndex(index) || index == game::LevelLoad::OverWorldIndex)
            std::printf("world entered: %s, world key %s\n", SceneName(index).c_str(),
                        game::LevelLoad::WorldKey().c_str());
        std::fflush(stdout);
    });

    scenes.LoadScene(kLoaderScene);

    if (!options.screenshot.empty()) {
        // A picture of the game, not a session: nothing is saved.
        quiet = true;
        return desktop::RenderScreenshot(engine, options.screenshot, options.frames,
                                         options.width ? options.width : 1280,
                                         options.height ? options.height : 720);
    }

    if (!options.headless && HasDisplay()) {
        desktop::DesktopOptions window;
        window.title = ThisProgram().title;
        if (options.width) window.width = options.width;
        if (options.height) window.height = options.height;
        // At least one frame: a fraction of a frame must not mean "until the window closes".
        if (options.seconds > 0) window.maxFrames = std::max(1, static_cast<int>(std::lround(options.seconds * 60.0)));
        window.quitRequested = [] { return eng::QuitSignal::Requested(); };
        const int rc = desktop::RunWindowed(engine, window);
        if (rc == 0) {
            if (eng::QuitSignal::Requested()) std::printf("quit requested\n");
            // Closing the window delivered the quit, and the hub saved; commit what may be pending.
            quiet = true;
            engine.GetPrefs().Save();
            return 0;
        }
        std::fprintf(stderr, "reefkeeper: no window could be opened; playing headless instead\n");
    }

    const double seconds = options.seconds > 0 ? options.seconds : 30.0;
    const auto frames = static_cast<long long>(seconds / kHeadlessFrame + 0.5);
    long long frame = 0;
    for (; frame < frames && !eng::QuitSignal::Requested(); ++frame)
        engine.Step(kHeadlessFrame);
    if (eng::QuitSignal::Requested()) std::printf("quit requested\n");

    engine.SendAppQuit();
    quiet = true; // the hub has saved at quit; this only makes sure nothing is left pending
    engine.GetPrefs().Save();
    std::printf("quit after %.1f s of play\n", static_cast<double>(frame) * kHeadlessFrame);
    return 0;
}

} // namespace app
