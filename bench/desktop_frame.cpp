// Frame time of the desktop front end drawing world 1 at 1280 x 720 offscreen: the engine step,
// the 3D scene, 3D labels, the UI model and (optionally) the inspector, waiting for the GPU each
// frame. Each iteration is one offscreen run of 31 frames; its time is the mean of the frames
// after the first (which builds the GL objects). Skipped when no GL context can be made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "app/Registrations.h"
#include "app/desktop/Desktop.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kFrames = 31;

enum class What { Greybox, World1, World1Inspector };

void Frame(benchmark::State& state, What what) {
    eng::Engine engine;
    app::RegisterAll(engine);
    auto& scenes = engine.State<eng::SceneManager>();
    if (!scenes.Mount(RK_DEFAULT_CONTENT_DIR)) {
        state.SkipWithError("the content folder cannot be mounted");
        return;
    }
    if (what == What::Greybox)
        engine.State<eng::ContentLibrary>().Instantiate("greybox_world1");
    else
        scenes.LoadScene(2); // world 1 with its HUD
    const bool inspector = what == What::World1Inspector;
    const auto warm = app::desktop::RenderOffscreen(engine, 2, kWidth, kHeight, inspector);
    if (!warm.ok) {
        state.SkipWithError(("no GL context: " + warm.error).c_str());
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        const auto r = app::desktop::RenderOffscreen(engine, kFrames, kWidth, kHeight, inspector);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        state.SetIterationTime(r.times.meanMs / 1000.0);
        worst = std::max(worst, r.times.worstMs);
    }
    state.counters["worst_ms"] = worst;
    state.SetLabel(warm.renderer);
}

void Greybox(benchmark::State& state) {
    Frame(state, What::Greybox);
}
void World1WithHud(benchmark::State& state) {
    Frame(state, What::World1);
}
void World1WithInspector(benchmark::State& state) {
    Frame(state, What::World1Inspector);
}

} // namespace

BENCHMARK(Greybox)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(World1WithHud)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(World1WithInspector)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
