// One simulated hour of world 1 through the program's own headless run, as
// `reefkeeper --headless --seconds 3600` makes it: options, data folder and store, content, the
// loader scene, world 1, 216,000 frames, the quit save. Each iteration starts from an empty data
// folder (a first start: the navmesh is built, not read from its cache). The program's lines on
// standard output are kept out of the benchmark's table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/Program.h"

namespace {

constexpr int kSeconds = 3600;

// Runs the program with `args`, its standard output sent to /dev/null.
int RunQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    const int rc = app::RunProgram(static_cast<int>(argv.size()) - 1, argv.data());
    std::fflush(stdout);
    if (saved >= 0) {
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
    return rc;
}

void HeadlessHourOfWorld1(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rk-headless-bench-" + std::to_string(::getpid()));
    double wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int rc = RunQuietly({"reefkeeper", "--headless", "--seconds", std::to_string(kSeconds),
                                   "--data-dir", dir.string(), "--content", RK_DEFAULT_CONTENT_DIR});
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != 0) {
            state.SkipWithError(("the run ended with status " + std::to_string(rc)).c_str());
            break;
        }
    }
    std::filesystem::remove_all(dir);
    // Wall time per simulated frame, loading and the quit save included.
    state.counters["us/frame"] = 1e6 * wall / (static_cast<double>(state.iterations()) * kSeconds * 60);
}

} // namespace

BENCHMARK(HeadlessHourOfWorld1)->Unit(benchmark::kMillisecond)->Iterations(3);
