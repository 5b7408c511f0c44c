// Navigation costs: building the navmesh of a play area, one frame of N agents walking on it
// (path requests included, as agents that arrive are sent somewhere new), and the frame in which
// every agent is sent somewhere new at once, with the frames after it until every path is in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSystem.h"

namespace {

using namespace eng;

constexpr float kDt = 1.0f / 60.0f;

// A size x size ground with a 4 x 4 grid of 2 x 2 x 2 obstacles, like a world floor with tanks.
std::vector<NavSource> PlayArea(float size) {
    std::vector<NavSource> out{NavSource::Box({size / 2, -0.1f, size / 2}, {size / 2, 0.1f, size / 2})};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.push_back(
                NavSource::Obstacle({size * (0.2f + 0.2f * i), 1, size * (0.2f + 0.2f * j)}, {1, 1, 1}));
    return out;
}

// Picks a new destination on arrival, as customers and workers do.
struct Wanderer : Component {
    float size = 40;
    void OnUpdate() override {
        NavAgent* agent = Object().GetComponent<NavAgent>();
        if (agent->PathPending() ||
            (agent->HasPath() && agent->RemainingDistance() > agent->stoppingDistance))
            return;
        Random& r = GetEngine().GetRandom();
        agent->SetDestination({r.Range(1.0f, size - 1), 0, r.Range(1.0f, size - 1)});
    }
};

void BM_NavBuild(benchmark::State& state) {
    const float size = static_cast<float>(state.range(0));
    const std::vector<NavSource> sources = PlayArea(size);
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    for (auto _ : state) {
        const NavBuildResult& r = nav.Build(sources);
        if (!r.ok) state.SkipWithError("build failed");
        benchmark::DoNotOptimize(r.polygons);
    }
    state.counters["polygons"] = nav.LastBuild().polygons;
    state.counters["bytes"] = static_cast<double>(nav.LastBuild().bytes);
}
BENCHMARK(BM_NavBuild)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

void BM_NavCalculatePath(benchmark::State& state) {
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    if (!nav.Build(PlayArea(40)).ok) state.SkipWithError("build failed");
    // Corner to corner, weaving between the obstacles.
    for (auto _ : state) {
        NavPath p = nav.CalculatePath({1, 0, 1}, {39, 0, 39});
        benchmark::DoNotOptimize(p.corners.data());
    }
}
BENCHMARK(BM_NavCalculatePath)->Unit(benchmark::kMicrosecond);

void BM_NavAgentsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    if (!nav.Build(PlayArea(40)).ok) state.SkipWithError("build failed");
    Random& r = engine.GetRandom();
    for (int i = 0; i < count; ++i) {
        GameObject* o = engine.CreateObject("agent");
        o->SetPosition({r.Range(1.0f, 39.0f), 0, r.Range(1.0f, 39.0f)});
        o->AddComponent<NavAgent>()->stoppingDistance = 0.3f;
        o->AddComponent<Wanderer>();
    }
    engine.Run(120, kDt); // everyone placed and under way
    for (auto _ : state)
        engine.Step(kDt);
    state.counters["agents"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NavAgentsStep)->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The time is that of the frame in which all N agents get a new destination (the requests made
// just before it count); "worst_us" is the slowest frame from then until no path is pending, as
// the median over iterations (a single preempted frame on a shared machine says nothing).
// "cpu_us" and "worst_cpu_us" are the same two figures in this thread's processor time, which
// other work on a busy machine does not inflate.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_NavAllAgentsReplan(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    NavSystem& nav = engine.State<NavSystem>();
    if (!nav.Build(PlayArea(40)).ok) state.SkipWithError("build failed");
    Random& r = engine.GetRandom();
    std::vector<NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        GameObject* o = engine.CreateObject("agent");
        o->SetPosition({r.Range(1.0f, 39.0f), 0, r.Range(1.0f, 39.0f)});
        auto* agent = o->AddComponent<NavAgent>();
        agent->stoppingDistance = 0.3f;
        o->AddComponent<Wanderer>();
        agents.push_back(agent);
    }
    engine.Run(120, kDt);
    std::vector<double> worstPerIteration, firstCpu, worstCpu;
    int longestDrain = 0;
    auto pending = [&] {
        return std::any_of(agents.begin(), agents.end(), [](NavAgent* a) { return a->PathPending(); });
    };
    for (auto _ : state) {
        // Start from a frame with nothing pending, as after any quiet frame.
        while (pending())
            engine.Step(kDt);
        const auto start = Clock::now();
        const double cpuStart = ThreadSeconds();
        for (NavAgent* a : agents)
            a->SetDestination({r.Range(1.0f, 39.0f), 0, r.Range(1.0f, 39.0f)});
        engine.Step(kDt);
        const double first = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpuFirst = 1e6 * (ThreadSeconds() - cpuStart);
        state.SetIterationTime(first);
        double cpuWorst = cpuFirst;
        double worst = first * 1e6;
        int frames = 0;
        while (pending() && frames < 1000) {
            const auto t = Clock::now();
            const double c = ThreadSeconds();
            engine.Step(kDt);
            worst = std::max(worst, std::chrono::duration<double, std::micro>(Clock::now() - t).count());
            cpuWorst = std::max(cpuWorst, 1e6 * (ThreadSeconds() - c));
            ++frames;
        }
        longestDrain = std::max(longestDrain, frames);
        worstPerIteration.push_back(worst);
        firstCpu.push_back(cpuFirst);
        worstCpu.push_back(cpuWorst);
    }
    state.counters["worst_us"] = Median(worstPerIteration);
    state.counters["cpu_us"] = Median(firstCpu);
    state.counters["worst_cpu_us"] = Median(worstCpu);
    state.counters["frames_after"] = longestDrain;
}
BENCHMARK(BM_NavAllAgentsReplan)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
