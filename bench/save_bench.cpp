// Cost of one save moment: the save broadcast, in which every listener writes its value, and the
// commit of the store. The store holds 2,000 keys, each written by its own listener; 100 of the
// values are new at each save, the rest are written again unchanged, as a world's listeners do.
// "Sqlite" is the store the program uses (a file in a temporary folder, synced at each commit as
// the store does); "Memory" is the broadcast alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/core/LevelLoad.h"

namespace {

constexpr int kKeys = 2000;
constexpr int kChanged = 100;

enum class Store { Memory, Sqlite };

void SaveMoment(benchmark::State& state, Store store) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rk-save-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        eng::EngineConfig config;
        if (store == Store::Sqlite) {
            auto prefs = std::make_unique<eng::SqlitePrefs>((dir / "prefs.db").string());
            if (!prefs->Writable()) {
                state.SkipWithError("the store cannot be written");
                return;
            }
            config.prefs = std::move(prefs);
        }
        eng::Engine engine(std::move(config));
        eng::Prefs& prefs = engine.GetPrefs();

        std::vector<std::string> keys;
        for (int i = 0; i < kKeys; ++i)
            keys.push_back("World_1Bench_" + std::to_string(i));
        int round = 0;
        std::vector<int32_t> values(kKeys, -1);
        // Every listener writes its value; listener i's value changes at this save when i falls in
        // the round's window of 100 (the next window each save).
        for (int i = 0; i < kKeys; ++i)
            game::LevelLoad::OnSaveData().Add([&prefs, &keys, &values, &round, i] {
                const int window = (round * kChanged) % kKeys;
                const auto at = static_cast<size_t>(i);
                if (i >= window && i < window + kChanged) values[at] = round;
                prefs.SetInt(keys[at], values[at]);
            });
        game::LevelLoad::CallSave(false); // the store holds every key
        for (auto _ : state) {
            ++round;
            game::LevelLoad::CallSave(false);
        }
        if (prefs.GetInt(keys[static_cast<size_t>((round * kChanged) % kKeys)], -2) != round)
            state.SkipWithError("the last save did not write its values");
        state.counters["keys"] = static_cast<double>(prefs.Entries().size());
    }
    std::filesystem::remove_all(dir);
}

void SaveBroadcastAndCommitSqlite(benchmark::State& state) {
    SaveMoment(state, Store::Sqlite);
}
void SaveBroadcastMemory(benchmark::State& state) {
    SaveMoment(state, Store::Memory);
}

} // namespace

BENCHMARK(SaveBroadcastAndCommitSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveBroadcastMemory)->Unit(benchmark::kMicrosecond);
