// Cost of one frame of the loop with many components: with a per-frame hook, and without one.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

struct Ticking : eng::Component {
    float acc = 0;
    void OnUpdate() override { acc += 1.0f; }
};

struct Quiet : eng::Component {
    float value = 0;
};

template <class T> void FrameWith(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine.CreateObject("o")->AddComponent<T>();
    engine.Step(1 / 60.f); // starts everything
    for (auto _ : state)
        engine.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * count);
}

void EmptyFrame(benchmark::State& state) {
    eng::Engine engine;
    for (auto _ : state)
        engine.Step(1 / 60.f);
}

} // namespace

BENCHMARK(FrameWith<Ticking>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWith<Quiet>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);
