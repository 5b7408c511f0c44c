// Cost of reading world transforms: deep carried stacks, fish in tanks, and a pile of notes read
// many times a frame, with only a few objects moving between reads.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

// A carried stack: a chain of `depth` objects under a moving carrier; every frame the carrier
// moves and each item in the stack is read several times (drawing, triggers, followers).
void CarriedStackReads(benchmark::State& state) {
    eng::Engine engine;
    const int depth = static_cast<int>(state.range(0));
    eng::GameObject* carrier = engine.CreateObject("carrier");
    std::vector<eng::GameObject*> items;
    eng::GameObject* parent = carrier;
    for (int i = 0; i < depth; ++i) {
        eng::GameObject* item = engine.CreateObject("item");
        item->SetParent(parent, false);
        item->SetLocalPosition({0.0f, 0.25f, 0.0f});
        items.push_back(item);
        parent = item;
    }
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        carrier->SetLocalPosition({x, 0.0f, 0.0f});
        glm::vec3 sum(0.0f);
        for (int pass = 0; pass < 4; ++pass)
            for (eng::GameObject* item : items)
                sum += item->Position();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * depth * 4);
}

// Tanks under a room under a world root; fish swim (move locally) and everything is read.
void FishInTanks(benchmark::State& state) {
    eng::Engine engine;
    const int tanks = 20;
    const int fishPerTank = static_cast<int>(state.range(0));
    eng::GameObject* world = engine.CreateObject("world");
    eng::GameObject* room = engine.CreateObject("room");
    room->SetParent(world, false);
    std::vector<eng::GameObject*> fish;
    for (int t = 0; t < tanks; ++t) {
        eng::GameObject* tank = engine.CreateObject("tank");
        tank->SetParent(room, false);
        tank->SetLocalPosition({2.0f * t, 1.0f, 0.0f});
        for (int f = 0; f < fishPerTank; ++f) {
            eng::GameObject* o = engine.CreateObject("fish");
            o->SetParent(tank, false);
            fish.push_back(o);
        }
    }
    float phase = 0;
    for (auto _ : state) {
        phase += 0.01f;
        for (size_t i = 0; i < fish.size(); i += 4) // a quarter of the fish move each frame
            fish[i]->SetLocalPosition({phase, 0.0f, 0.1f * static_cast<float>(i % 7)});
        glm::vec3 sum(0.0f);
        for (eng::GameObject* o : fish) {
            sum += o->Position();
            sum += o->Forward();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fish.size()));
}

// A static pile of notes on a counter, four levels down, read many times and never moved.
void StaticNotePileReads(benchmark::State& state) {
    eng::Engine engine;
    const int notes = static_cast<int>(state.range(0));
    eng::GameObject* parent = engine.CreateObject("world");
    for (const char* name : {"shop", "counter", "pile"}) {
        eng::GameObject* o = engine.CreateObject(name);
        o->SetParent(parent, false);
        o->SetLocalPosition({1.0f, 0.5f, 0.0f});
        parent = o;
    }
    std::vector<eng::GameObject*> pile;
    for (int i = 0; i < notes; ++i) {
        eng::GameObject* o = engine.CreateObject("note");
        o->SetParent(parent, false);
        o->SetLocalPosition({0.0f, 0.01f * i, 0.0f});
        pile.push_back(o);
    }
    for (auto _ : state) {
        glm::mat4 sum(0.0f);
        for (int pass = 0; pass < 4; ++pass)
            for (eng::GameObject* o : pile)
                sum += o->LocalToWorld();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * notes * 4);
}

} // namespace

BENCHMARK(CarriedStackReads)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(FishInTanks)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(StaticNotePileReads)->Arg(200)->Unit(benchmark::kMicrosecond);
