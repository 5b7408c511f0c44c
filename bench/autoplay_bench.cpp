// Speed of headless autoplay: world 1 from the shipped content, played by the autoplay player with
// the books checked every frame, as the headless runner plays it. Reported as the cost of one
// frame and as simulated time per wall-clock time ("x_real_time"; the target is 4000). Frames of
// 1/60 s are the program's default; 1/20 s is its --frame-time 0.05, the fast setting for long
// headless runs.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/autoplay/PlaySession.h"
#include "engine/prefs/Prefs.h"

namespace {

using app::autoplay::PlaySession;

std::unique_ptr<PlaySession> StartedSession(std::unique_ptr<eng::MemoryPrefs> prefs, bool steer,
                                            float frame) {
    app::autoplay::PlaySessionConfig config;
    config.prefs = std::move(prefs);
    config.frame = frame;
    config.contentDir = RK_DEFAULT_CONTENT_DIR;
    config.steer = steer;
    auto session = std::make_unique<PlaySession>(std::move(config));
    // World 1 all along: a run that crossed into world 2, where there is nothing to play yet,
    // would measure an empty world.
    if (session->player()) session->player()->SetCrossesGates(false);
    session->Play(60.0); // the loader, world 1 and the first choices
    return session;
}

// Arg 0: a fresh start; arg 1: fishing level 1 with the first tank paid, so the player swims
// and catches. Arg 2 of the range: 1 steers, 0 keeps only the books (what the game alone costs).
// Arg 3: frames per simulated second.
void HeadlessAutoplay(benchmark::State& state) {
    auto prefs = std::make_unique<eng::MemoryPrefs>();
    if (state.range(0) == 1) {
        prefs->SetInt("player_Level_", 1);
        prefs->SetInt("World_1_TankSpot_1CashArea", 0);
    }
    const float frame = 1.0f / static_cast<float>(state.range(2));
    auto session = StartedSession(std::move(prefs), state.range(1) == 1, frame);
    if (!session->ok()) {
        state.SkipWithError(session->error().c_str());
        return;
    }
    for (auto _ : state)
        session->engine().Step(frame);
    state.counters["x_real_time"] =
        benchmark::Counter(frame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (!session->ledger().Failure().empty()) state.SkipWithError(session->ledger().Failure().c_str());
}
BENCHMARK(HeadlessAutoplay)
    ->ArgsProduct({{0, 1}, {0, 1}, {60, 20}})
    ->ArgNames({"catching", "steer", "hz"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
