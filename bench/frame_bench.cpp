// Cost of one frame of the loop: many components with and without a per-frame hook, idle routines
// and timed calls that are not yet due, and a mixed frame close to a busy world.
#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

constexpr float kFrame = 1 / 60.f;
// Far enough ahead that no run of a benchmark reaches it.
constexpr float kNever = 1.0e8f;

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
    engine.Step(kFrame); // starts everything
    for (auto _ : state)
        engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
}

// Components that follow a reference to another component every frame, the common pattern of
// carriers, followers and trackers: the frame's cost is dominated by resolving the references.
struct Follower : eng::Component {
    eng::Ref<Quiet> target;
    float seen = 0;
    void OnUpdate() override {
        if (Quiet* q = target.Get()) seen += q->value;
    }
};

void FrameFollowingRefs(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* target = engine.CreateObject("t")->AddComponent<Quiet>();
        engine.CreateObject("f")->AddComponent<Follower>()->target = target;
    }
    engine.Step(kFrame);
    for (auto _ : state)
        engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
}

void EmptyFrame(benchmark::State& state) {
    eng::Engine engine;
    for (auto _ : state)
        engine.Step(kFrame);
}

eng::Routine WaitLong(float seconds) {
    for (;;)
        co_await eng::WaitSeconds{seconds};
}

eng::Routine EveryFrame() {
    for (;;)
        co_await eng::NextFrame{};
}

// Routines that wait for seconds and are far from due: a frame should not touch them.
void IdleWaitingRoutines(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    auto* host = engine.CreateObject("host")->AddComponent<Quiet>();
    for (int i = 0; i < count; ++i)
        host->StartRoutine(WaitLong(kNever + static_cast<float>(i)));
    engine.Step(kFrame);
    for (auto _ : state)
        engine.Step(kFrame);
}

// Timed calls scheduled far ahead.
void IdleTimedCalls(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    auto* host = engine.CreateObject("host")->AddComponent<Quiet>();
    for (int i = 0; i < count; ++i)
        host->Invoke("later", kNever + static_cast<float>(i), [] {});
    engine.Step(kFrame);
    for (auto _ : state)
        engine.Step(kFrame);
}

// Stopping one waiting routine among many (and starting a fresh one so the count stays).
void StopOneAmongWaiting(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    auto* host = engine.CreateObject("host")->AddComponent<Quiet>();
    std::vector<eng::RoutineHandle> handles;
    for (int i = 0; i < count; ++i)
        handles.push_back(host->StartRoutine(WaitLong(kNever + static_cast<float>(i))));
    engine.Step(kFrame);
    size_t next = 0;
    int n = 0;
    for (auto _ : state) {
        host->StopRoutine(handles[next]);
        handles[next] = host->StartRoutine(WaitLong(kNever));
        next = (next * 7 + 13) % handles.size(); // not in the order of starting
        if (++n % 64 == 0) {                     // let the frame tidy up, outside the measurement
            state.PauseTiming();
            engine.Step(kFrame);
            state.ResumeTiming();
        }
    }
}

// Cancelling one named timed call among many on different owners.
void CancelOneAmongTimedCalls(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<Quiet*> owners;
    for (int i = 0; i < count; ++i) {
        owners.push_back(engine.CreateObject("o")->AddComponent<Quiet>());
        owners.back()->Invoke("later", kNever + static_cast<float>(i), [] {});
    }
    engine.Step(kFrame);
    size_t next = 0;
    int n = 0;
    for (auto _ : state) {
        owners[next]->CancelInvoke("later");
        owners[next]->Invoke("later", kNever, [] {});
        next = (next * 7 + 13) % owners.size();
        if (++n % 64 == 0) {
            state.PauseTiming();
            engine.Step(kFrame);
            state.ResumeTiming();
        }
    }
}

// A component whose hook reads and moves its object, as figures and fish do.
struct Mover : eng::Component {
    float phase = 0;
    void OnUpdate() override {
        phase += 0.01f;
        eng::GameObject& o = Object();
        o.SetLocalPosition(o.LocalPosition() + glm::vec3(0.001f * phase, 0.0f, 0.0f));
    }
};

struct Reader : eng::Component {
    glm::vec3 seen{0.0f};
    void OnLateUpdate() override { seen += Object().Position(); }
};

// A busy world: hooked components allocated among other allocations and activated in shuffled
// order (so the update lists point all over the heap), 2,000 routines (a tenth of them resuming
// each frame), and 1,000 timed calls (a few due each frame, the rest pending).
void BusyFrame(benchmark::State& state) {
    eng::Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<char[]>> clutter;
    std::vector<eng::GameObject*> objects;
    eng::GameObject* room = engine.CreateObject("room");
    for (int i = 0; i < count; ++i) {
        clutter.push_back(std::make_unique<char[]>(64 + 48 * (i % 11)));
        eng::GameObject* o = engine.CreateDetached("figure");
        o->AddComponent<Mover>();
        o->AddComponent<Reader>();
        objects.push_back(o);
    }
    uint32_t seed = 12345;
    for (size_t i = objects.size(); i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(objects[i - 1], objects[seed % i]);
    }
    for (eng::GameObject* o : objects)
        engine.Spawn(o, room);
    auto* host = engine.CreateObject("host")->AddComponent<Quiet>();
    for (int i = 0; i < 2000; ++i)
        host->StartRoutine(i % 10 == 0 ? EveryFrame() : WaitLong(5.0f + 0.01f * static_cast<float>(i)));
    for (int i = 0; i < 1000; ++i)
        host->InvokeRepeating("tick", 0.5f + 0.01f * static_cast<float>(i), 10.0f, [] {});
    engine.Step(kFrame);
    for (auto _ : state)
        engine.Step(kFrame);
}

// Destroying many hooked components at once, as unloading a scene does.
void DestroyHooked(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<eng::Engine>();
        std::vector<eng::GameObject*> objects;
        for (int i = 0; i < count; ++i) {
            objects.push_back(engine->CreateObject("o"));
            objects.back()->AddComponent<Ticking>();
        }
        engine->Step(kFrame);
        state.ResumeTiming();
        for (eng::GameObject* o : objects)
            engine->Destroy(o);
        engine->Step(kFrame);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(FrameWith<Ticking>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWith<Quiet>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameFollowingRefs)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleWaitingRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleTimedCalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StopOneAmongWaiting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CancelOneAmongTimedCalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BusyFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DestroyHooked)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(5);
