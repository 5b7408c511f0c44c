// Frame time of the desktop front end drawing world 1 at 1280 x 720: the engine step, the 3D
// scene, 3D labels, the UI model and (optionally) the inspector, the buffer swap, and waiting for
// the GPU each frame. Each iteration is one run of 31 frames; its time is the mean of the frames
// after the first (which builds the GL objects). Skipped when no GL context can be made.
//
// The window is invisible (SDL's offscreen driver unless SDL_VIDEODRIVER names another) except in
// the *InAWindow case, which needs a display (under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24")
// and shows the window, so each swap copies the frame to the screen as in play. In the *Walking
// cases the camera moves at walking pace, so nothing drawn can be kept from the frame before (the
// shadow map above all); the others show a still scene.
// RK_BENCH_SAMPLES=N forces N-times multisampling (0: none), for comparing with the front end's
// own choice.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/Registrations.h"
#include "app/desktop/Desktop.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kFrames = 31;

enum class What { Greybox, World1, World1Inspector };

struct Case {
    What what = What::World1;
    bool shadows = true;
    bool visible = false;
    bool walking = false; // the camera moves every frame, as it follows a walking player
};

// Moves its object at walking pace, so the shadow map must be drawn anew each frame.
struct Walk : eng::Component {
    void OnUpdate() override {
        eng::GameObject& o = Object();
        o.SetPosition(o.Position() + glm::vec3(3.0f / 60.0f, 0.0f, 1.0f / 60.0f));
    }
};

void Frame(benchmark::State& state, Case c) {
    if (c.visible && !std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    eng::Engine engine;
    app::RegisterAll(engine);
    auto& scenes = engine.State<eng::SceneManager>();
    if (!scenes.Mount(RK_DEFAULT_CONTENT_DIR)) {
        state.SkipWithError("the content folder cannot be mounted");
        return;
    }
    if (c.what == What::Greybox)
        engine.State<eng::ContentLibrary>().Instantiate("greybox_world1");
    else
        scenes.LoadScene(2); // world 1 with its HUD
    if (c.walking)
        if (eng::Camera* camera = eng::Camera::Main(engine)) camera->Object().AddComponent<Walk>();
    app::desktop::OffscreenSpec spec;
    spec.frames = kFrames;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.inspector = c.what == What::World1Inspector;
    spec.visible = c.visible;
    spec.render.shadows = c.shadows;
    if (const char* size = std::getenv("RK_BENCH_SHADOW_SIZE")) spec.render.shadowSize = std::atoi(size);
    if (const char* samples = std::getenv("RK_BENCH_SAMPLES")) spec.samples = std::atoi(samples);
    app::desktop::OffscreenSpec warmSpec = spec;
    warmSpec.frames = 2;
    const auto warm = app::desktop::RenderOffscreen(engine, warmSpec);
    if (!warm.ok) {
        state.SkipWithError(("no GL context: " + warm.error).c_str());
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        const auto r = app::desktop::RenderOffscreen(engine, spec);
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

} // namespace

BENCHMARK_CAPTURE(Frame, Greybox, Case{What::Greybox})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, World1WithHud, Case{What::World1})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, World1Walking, Case{What::World1, true, false, true})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, World1WithInspector, Case{What::World1Inspector})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, World1WithHudNoShadows, Case{What::World1, false})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, World1WalkingInAWindow, Case{What::World1, true, true, true})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
