// Cost of one frame with N walking figures (the player and workers share the figure): each is
// steered every frame, moves in the physics step, turns its model and probes the ground; the
// shore has ground and a water surface so the probes see both. The world physics of the same
// bodies runs too, so this is the figures' whole cost per frame. Single-threaded, like the game.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Character.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Shore {
    eng::Engine engine;
    std::vector<game::Character*> figures;

    explicit Shore(int n) {
        engine.State<eng::PhysicsWorld>();
        const float side = std::max(20.0f, std::sqrt(static_cast<float>(n)) * 6.0f);
        Box("Ground", {0, -0.5f, 0}, {side, 1, side}, "Ground");
        Box("Water", {0, -1.5f, side}, {side, 1, side}, "Untagged");
        for (int i = 0; i < n; ++i) {
            eng::GameObject* o = engine.CreateObject("Figure");
            const float a = static_cast<float>(i) * 2.399f;
            const float r = side * 0.4f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
            o->SetLocalPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
            auto* capsule = o->AddComponent<eng::CapsuleCollider>();
            capsule->radius = 0.4f;
            capsule->height = 1.8f;
            capsule->center = {0, 0.9f, 0};
            o->AddComponent<eng::Rigidbody>();
            eng::GameObject* model = engine.CreateObject("Model", o);
            auto* c = o->AddComponent<game::Character>();
            c->Graphics = model;
            figures.push_back(c);
        }
        engine.Run(10, kFrame);
    }

    void Box(const char* name, glm::vec3 centre, glm::vec3 size, const char* tag) {
        eng::GameObject* o = engine.CreateObject(name);
        o->SetLocalPosition(centre);
        o->SetLocalScale(size);
        o->SetTag(tag);
        o->AddComponent<eng::BoxCollider>();
    }

    // Each figure walks a slow circle, so headings keep changing and the model keeps turning.
    void Frame(uint64_t frame) {
        const float t = static_cast<float>(frame) * kFrame;
        for (size_t i = 0; i < figures.size(); ++i) {
            const float a = t * 0.8f + static_cast<float>(i);
            figures[i]->Move({std::cos(a), 0.0f, std::sin(a)}, 1.0f);
        }
        engine.Step(kFrame);
    }
};

void BM_FiguresWalking(benchmark::State& state) {
    Shore shore(static_cast<int>(state.range(0)));
    uint64_t frame = 0;
    for (auto _ : state)
        shore.Frame(frame++);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FiguresWalking)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
