// Cost of one physics step with N moving trigger colliders (fish, a quarter of them on kinematic
// bodies), N / 20 static trigger pads, a ground, and a few walking figures with catch zones.
// The scene keeps its density as N grows (the area grows with N), so a near-linear broadphase
// shows as a flat time per collider. Single-threaded, like the game.
// BM_PhysicsStep has every collider on a root object. BM_PhysicsStepNested lays the scene out as
// a world is: everything under a world root that is placed and turned, the fish two levels down
// (world / area / fish) among N / 2 solid pieces of static scenery, also two levels down, and the
// figures with their zones one level down. The time column counts the code moves of the fish and
// figures with the step; "step_us" is the step alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace eng;

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Counter : Component {
    int* count = nullptr;
    void OnTriggerEnter(Collider&) override { ++*count; }
    void OnTriggerStay(Collider&) override { ++*count; }
    void OnTriggerExit(Collider&) override { ++*count; }
};

enum class Layout { Flat, Nested };

struct Scene {
    Engine engine{EngineConfig{.seed = 1, .fixedStep = kStep}};
    std::vector<GameObject*> movers;
    std::vector<glm::vec3> centres;
    std::vector<GameObject*> figures;
    int messages = 0;

    explicit Scene(int n, Layout layout = Layout::Flat) {
        const bool nested = layout == Layout::Nested;
        const float side = std::sqrt(static_cast<float>(n)) * 5.0f;
        GameObject* world = nullptr;
        GameObject* scenery = nullptr;
        std::vector<GameObject*> areas;
        if (nested) {
            world = engine.CreateObject("World");
            world->SetLocalPose({7, 0, -3}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
            scenery = engine.CreateObject("Scenery", world);
            // Fish areas of 5 x 5 units; a fish's local position is taken relative to its area.
            const int perSide = std::max(1, static_cast<int>(side / 5.0f));
            for (int x = 0; x < perSide; ++x)
                for (int z = 0; z < perSide; ++z) {
                    GameObject* area = engine.CreateObject("Area", world);
                    area->SetLocalPosition(
                        {(static_cast<float>(x) + 0.5f) * side / static_cast<float>(perSide), 0,
                         (static_cast<float>(z) + 0.5f) * side / static_cast<float>(perSide)});
                    areas.push_back(area);
                }
        }
        GameObject* ground = engine.CreateObject("ground", world);
        ground->SetLocalPosition({side * 0.5f, -0.5f, side * 0.5f});
        ground->AddComponent<BoxCollider>()->size = {side + 20, 1, side + 20};
        Random& r = engine.GetRandom();
        if (nested)
            for (int i = 0; i < n / 2; ++i) {
                GameObject* rock = engine.CreateObject("rock", scenery);
                rock->SetLocalPosition({r.Range(0.0f, side), 0.4f, r.Range(0.0f, side)});
                rock->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
            }
        for (int i = 0; i < n / 20; ++i) {
            GameObject* pad = engine.CreateObject("pad", scenery);
            pad->SetLocalPosition({r.Range(0.0f, side), 0, r.Range(0.0f, side)});
            auto* b = pad->AddComponent<BoxCollider>();
            b->size = {3, 0.5f, 3};
            b->isTrigger = true;
            pad->AddComponent<Counter>()->count = &messages;
        }
        for (int i = 0; i < n; ++i) {
            glm::vec3 c{r.Range(0.0f, side), 0.3f, r.Range(0.0f, side)};
            GameObject* area = nullptr;
            if (nested) {
                area = areas[static_cast<size_t>(i) % areas.size()];
                c -= area->LocalPosition();
            }
            GameObject* fish = engine.CreateObject("fish", area);
            fish->SetLocalPosition(c);
            Collider* col;
            if (i % 3 == 0) {
                auto* b = fish->AddComponent<BoxCollider>();
                b->size = {0.8f, 0.5f, 1.2f};
                col = b;
            } else {
                auto* s = fish->AddComponent<SphereCollider>();
                s->radius = 0.4f;
                col = s;
            }
            col->isTrigger = true;
            if (i % 4 == 0) fish->AddComponent<Rigidbody>()->isKinematic = true;
            fish->AddComponent<Counter>()->count = &messages;
            movers.push_back(fish);
            centres.push_back(c);
        }
        for (int i = 0; i < 4; ++i) {
            GameObject* f = engine.CreateObject("figure", world);
            f->SetLocalPosition({side * (0.2f + 0.2f * i), 0, side * 0.5f});
            auto* cap = f->AddComponent<CapsuleCollider>();
            cap->center = {0, 0.9f, 0};
            cap->radius = 0.4f;
            cap->height = 1.8f;
            f->AddComponent<Rigidbody>();
            GameObject* zone = engine.CreateObject("zone", f);
            zone->SetLocalScale(glm::vec3(5.0f));
            auto* s = zone->AddComponent<SphereCollider>();
            s->isTrigger = true;
            zone->AddComponent<Counter>()->count = &messages;
            figures.push_back(f);
        }
        engine.Step(kStep); // settles starts and the first contacts
    }

    // Code moves for one step: fish swim small loops, figures walk in circles.
    void Move(float t) {
        for (size_t i = 0; i < movers.size(); ++i) {
            const float a = t * 1.3f + static_cast<float>(i) * 0.61f;
            movers[i]->SetLocalPosition(centres[i] + glm::vec3(1.5f * std::cos(a), 0, 1.5f * std::sin(a)));
        }
        for (size_t i = 0; i < figures.size(); ++i) {
            const float a = t * 0.5f + static_cast<float>(i);
            figures[i]->SetLocalPosition(figures[i]->LocalPosition() +
                                         glm::vec3(std::cos(a), 0, std::sin(a)) * (4.0f * kStep));
        }
    }
};

void Step(benchmark::State& state, Layout layout) {
    Scene scene(static_cast<int>(state.range(0)), layout);
    PhysicsWorld& world = scene.engine.State<PhysicsWorld>();
    float t = 0.0f;
    double stepSeconds = 0.0;
    for (auto _ : state) {
        t += kStep;
        scene.Move(t);
        const auto start = std::chrono::steady_clock::now();
        world.Step(kStep);
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The step alone, without the code moves before it (which the time column includes).
    state.counters["step_us"] = 1e6 * stepSeconds / static_cast<double>(state.iterations());
    state.SetComplexityN(state.range(0));
    state.counters["contacts"] = static_cast<double>(world.TriggerContactCount());
    state.counters["msgs/step"] =
        benchmark::Counter(static_cast<double>(scene.messages), benchmark::Counter::kAvgIterations);
    state.counters["us/collider"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PhysicsStep(benchmark::State& state) {
    Step(state, Layout::Flat);
}
void BM_PhysicsStepNested(benchmark::State& state) {
    Step(state, Layout::Nested);
}

} // namespace

BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_PhysicsStepNested)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();
