// Loading world 1 from the real content: the loader scene, its background load of the world, and
// frames until the world is active with its navmesh in place. Each iteration is a fresh engine with
// the content mounted (not timed); the time is from asking for the loader scene to the end of the
// first frame world 1 was active in. "Sync" loads world 1 at once and counts its first frame.
// "Cached" runs keep the navmesh cache in a folder that a first, untimed load has filled, as a
// second start of the game finds it; the others build the mesh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/EngineBindings.h"
#include "app/Registrations.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLoader = 1;
constexpr int kWorld1 = 2;
constexpr int kMaxFrames = 600;

struct Run {
    std::unique_ptr<eng::Engine> engine;
    eng::SceneManager* scenes = nullptr;

    Run() {
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{.seed = 1, .fixedStep = kDt});
        app::RegisterAll(*engine);
        app::BindScenes(*engine);
        scenes = &engine->State<eng::SceneManager>();
    }
};

enum class How { ThroughLoader, Sync };

// One load; false when world 1 did not become ready.
bool LoadOnce(Run& run, How how) {
    run.scenes->LoadScene(how == How::Sync ? kWorld1 : kLoader);
    for (int frames = 0; frames < kMaxFrames && run.scenes->ActiveSceneIndex() != kWorld1; ++frames)
        run.engine->Step(kDt);
    run.engine->Step(kDt); // world 1's first frame: starts, the navmesh
    return run.scenes->ActiveSceneIndex() == kWorld1 && run.engine->State<eng::NavSystem>().HasNavMesh();
}

void Load(benchmark::State& state, How how, bool cached) {
    const std::filesystem::path cacheDir =
        std::filesystem::temp_directory_path() / ("rk-world-load-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cacheDir);
    auto prepare = [&](Run& run) {
        if (!run.scenes->Mount(RK_DEFAULT_CONTENT_DIR)) return false;
        if (cached) run.engine->State<eng::NavSystem>().SetCacheDirectory(cacheDir);
        return true;
    };
    if (cached) {
        Run first;
        if (!prepare(first) || !LoadOnce(first, how)) {
            state.SkipWithError("the first load failed");
            return;
        }
    }
    uint64_t builds = 0;
    eng::NavBuildResult last;
    for (auto _ : state) {
        state.PauseTiming();
        Run run;
        if (!prepare(run)) {
            state.SkipWithError("the content folder cannot be mounted");
            return;
        }
        eng::NavSystem& nav = run.engine->State<eng::NavSystem>();
        const uint64_t before = nav.BuildCount();
        state.ResumeTiming();

        const bool ready = LoadOnce(run, how);

        state.PauseTiming();
        if (!ready) {
            state.SkipWithError("world 1 did not become ready");
            return;
        }
        builds = nav.BuildCount() - before;
        last = nav.LastBuild();
        run.engine.reset(); // unloading is not part of the load
        state.ResumeTiming();
    }
    std::filesystem::remove_all(cacheDir);
    // Scene builds, the loader's empty one included; "from_cache" says the world's was read.
    state.counters["nav_builds"] = static_cast<double>(builds);
    state.counters["from_cache"] = last.fromCache;
    state.counters["polygons"] = last.polygons;
    state.counters["cell"] = last.cellSize;
    state.counters["grid"] = last.gridWidth * last.gridHeight;
}

void World1ThroughLoader(benchmark::State& state) {
    Load(state, How::ThroughLoader, false);
}
void World1ThroughLoaderCached(benchmark::State& state) {
    Load(state, How::ThroughLoader, true);
}
void World1Sync(benchmark::State& state) {
    Load(state, How::Sync, false);
}
void World1SyncCached(benchmark::State& state) {
    Load(state, How::Sync, true);
}

} // namespace

BENCHMARK(World1ThroughLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(World1ThroughLoaderCached)->Unit(benchmark::kMillisecond);
BENCHMARK(World1Sync)->Unit(benchmark::kMillisecond);
BENCHMARK(World1SyncCached)->Unit(benchmark::kMillisecond);
