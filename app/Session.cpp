#include "app/Session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/CheckContent.h"
#include "app/EngineBindings.h"
#include "app/Identity.h"
#include "app/ObservedPrefs.h"
#include "app/Printable.h"
#include "app/Program.h"
#include "app/Registrations.h"
#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/RunLedger.h"
#include "app/desktop/Desktop.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"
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

// What is still pending reaches the store, or the player is told that it did not.
int FinalSave(eng::Engine& engine) {
    if (engine.GetPrefs().Save()) return kExitOk;
    std::fprintf(stderr, "reefkeeper: the progress of this run could not be saved; the store keeps the "
                         "previous save\n");
    return kExitNotSaved;
}

// The autoplay player and the books of the run, when asked for.
struct RunWatch {
    std::unique_ptr<autoplay::AutoPlayer> player;
    std::unique_ptr<autoplay::RunLedger> ledger;
    bool broken = false;

    RunWatch(eng::Engine& engine, const Options& options) {
        if (options.autoplay) player = std::make_unique<autoplay::AutoPlayer>(engine);
        if (!options.autoplay && options.report.empty()) return;
        ledger = std::make_unique<autoplay::RunLedger>(engine);
        ledger->onFailure = [this](const std::string& what) {
            std::fprintf(stderr, "reefkeeper: check failed: %s\n", what.c_str());
            broken = true;
        };
    }

    // Writes the report; the status of the run, made worse by a broken check or an unwritten report.
    int Finish(eng::Engine& engine, const Options& options, int status) {
        if (!ledger) return status;
        if (!options.report.empty()) {
            std::string error;
            if (!autoplay::WriteReport(ledger->Report(engine.GetPrefs()), options.report, error)) {
                std::fprintf(stderr, "reefkeeper: %s\n", Printable(error).c_str());
                return status == kExitOk ? kExitAutoplayCheck : status;
            }
        }
        return broken && status == kExitOk ? kExitAutoplayCheck : status;
    }
};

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

    // A headless frame of another length plays as a phone at that frame rate does: physics keeps
    // its step of 1/60 s and takes as many steps as the frame holds.
    const float frameTime = options.frameTime > 0 ? static_cast<float>(options.frameTime) : kHeadlessFrame;
    eng::EngineConfig config;
    config.seed = options.seed;
    config.fixedStep = kHeadlessFrame;
    config.prefs = std::move(observed);
    config.clock = std::make_unique<eng::SystemClock>();
    eng::Engine engine(std::move(config));
    running = &engine;
    RegisterAll(engine);
    BindScenes(engine);
    TellGameAboutProgram(engine);
    // A world whose walkable geometry has not changed since the last run loads its navmesh
    // (files navmesh-*.bin beside the store).
    engine.State<eng::NavSystem>().SetCacheDirectory(dataDir);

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
    // Broken content met later (a scene file, a template) is reported as it is read; in
    // development builds it also ends the run with a failure, so it is fixed rather than played.
    static bool contentBroken;
    contentBroken = false;
    library.Report().onLine = [](const std::string& line) {
        std::fprintf(stderr, "content: %s\n", line.c_str());
        if (!ContentErrorsStopTheRun()) return;
        contentBroken = true;
        eng::QuitSignal::Request();
    };

    scenes.OnActivated.Add([](int index) {
        std::printf("scene loaded: %d (%s)\n", index, SceneName(index).c_str());
        if (game::LevelLoad::IsWorldSceneIndex(index) || index == game::LevelLoad::OverWorldIndex)
            std::printf("world entered: %s, world key %s\n", SceneName(index).c_str(),
                        game::LevelLoad::WorldKey().c_str());
        std::fflush(stdout);
    });

    RunWatch watch(engine, options);
    scenes.LoadScene(kLoaderScene);

    if (!options.screenshot.empty()) {
        // A picture of the game, not a session: nothing is saved.
        quiet = true;
        desktop::RenderOptions render;
        render.shadows = options.shadows.value_or(true);
        const int shot = desktop::RenderScreenshot(engine, options.screenshot, options.frames,
                                                   options.width ? options.width : 1280,
                                                   options.height ? options.height : 720, render);
        return watch.Finish(engine, options, shot);
    }

    if (!options.headless && HasDisplay()) {
        desktop::DesktopOptions window;
        window.title = ThisProgram().title;
        window.render.shadows = options.shadows.value_or(true);
        if (options.width) window.width = options.width;
        if (options.height) window.height = options.height;
        // At least one frame: a fraction of a frame must not mean "until the window closes".
        if (options.seconds > 0)
            window.maxFrames = std::max(1, static_cast<int>(std::lround(options.seconds * 60.0)));
        window.quitRequested = [&watch] { return eng::QuitSignal::Requested() || watch.broken; };
        const int rc = desktop::RunWindowed(engine, window);
        if (rc == 0) {
            if (eng::QuitSignal::Requested()) std::printf("quit requested\n");
            // Closing the window delivered the quit, and the hub saved; commit what may be pending.
            quiet = true;
            const int saved = FinalSave(engine);
            return watch.Finish(engine, options, contentBroken ? kExitContent : saved);
        }
        std::fprintf(stderr, "reefkeeper: no window could be opened; playing headless instead\n");
    }

    const double seconds = options.seconds > 0 ? options.seconds : 30.0;
    const auto frames = std::max(1LL, static_cast<long long>(seconds / frameTime + 0.5));
    long long frame = 0;
    for (; frame < frames && !eng::QuitSignal::Requested() && !watch.broken; ++frame)
        engine.Step(frameTime);
    if (eng::QuitSignal::Requested()) std::printf("quit requested\n");

    engine.SendAppQuit();
    quiet = true; // the hub has saved at quit; this only makes sure nothing is left pending
    const int status = FinalSave(engine);
    std::printf("quit after %.1f s of play\n", static_cast<double>(frame) * frameTime);
    if (contentBroken) {
        eng::QuitSignal::Clear();
        std::fprintf(stderr, "reefkeeper: stopped: content failed to load during the run\n");
        return watch.Finish(engine, options, kExitContent);
    }
    return watch.Finish(engine, options, status);
}

} // namespace app
