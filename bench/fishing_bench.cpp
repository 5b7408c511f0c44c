// Cost of the sea per 60 Hz frame: fish swimming in three fenced areas, their spawners keeping the
// areas stocked and respawning, and one carrier circling through the first area hooking and
// catching. The frame includes the physics step that delivers the catch zone's contacts.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/aquarium/TankCalculator.h"
#include "game/core/Pool.h"
#include "game/economy/ItemTypeData.h"
#include "game/fishing/Fish.h"
#include "game/fishing/FishSpawner.h"
#include "game/items/Carrier.h"
#include "game/items/CarrierPack.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The least a Carrier needs here: no camera motion, not the player, and a Plug that does nothing,
// leaving the base class's fishing code as what is measured.
class BenchCarrier : public game::Carrier {
public:
    glm::vec3 CamVelocity() const override { return glm::vec3(0.0f); }
    bool IsPlayer() const override { return false; }
    void Plug(bool, bool) override {}
};

// The carrier's fishing range: forwards its contacts to the carrier.
struct CatchZone : eng::Component {
    // Resolved anew at each contact and tested for null, so a contact without a live carrier is
    // ignored.
    eng::Ref<game::Carrier> owner;
    void OnTriggerEnter(eng::Collider& other) override {
        if (game::Carrier* c = owner.Get()) c->OnFishTriggerEnter(other);
    }
    void OnTriggerExit(eng::Collider& other) override {
        if (game::Carrier* c = owner.Get()) c->OnFishTriggerExit(other);
    }
};

// Walks the carrier round a circle through the first area.
struct Circler : eng::Component {
    glm::vec3 centre{0.0f};
    float radius = 6.0f, angle = 0.0f;
    void OnUpdate() override {
        // At 60 Hz this adds 0.01 rad per frame, so a full circle takes about 628 frames, or 10.5
        // simulated seconds.
        angle += GetEngine().GetTime().delta * 0.6f;
        Object().SetLocalPosition(centre + radius * glm::vec3(std::cos(angle), 0.0f, std::sin(angle)));
    }
};

// Must stay at the address where it is built: the fish templates capture `this` and the spawners
// keep a pointer to `catalogue`.
struct Sea {
    eng::Engine engine;
    game::ItemTypeData catalogue;

    explicit Sea(int fishCount) {
        engine.State<eng::PhysicsWorld>();
        const game::ItemType kinds[3] = {game::ItemType::ClownFish, game::ItemType::SeaHorse,
                                         game::ItemType::Lobster};
        for (int k = 0; k < 3; ++k) {
            const std::string name = "BenchFish" + std::to_string(k);
            catalogue.RawData.push_back({kinds[k], name, "", 100, 1});
            // `kind` is copied into the lambda because the pool can call it after the loop has
            // ended; `this` makes the fish come from this Sea's engine.
            game::Pool::RegisterTemplate(name, [this, kind = kinds[k]] { return MakeFish(kind); });
        }
        // Nine is three kinds times three areas. The division rounds down: 200 gives 22 of each
        // kind per area, 198 in all, and 2000 gives 1998. Counts below 9 still give one of each.
        const int perKindPerArea = std::max(1, fishCount / 9);
        for (int a = 0; a < 3; ++a) {
            // Detached until Spawn, so the area and the spawner have their fields set before they
            // go live.
            auto* o = engine.CreateDetached("Area");
            // The areas' origins are 80 apart. The side computed below is 20 for 200 fish and
            // about 63 for 2000; it would reach 80 at 3200, so larger counts need a wider gap.
            o->SetLocalPosition({a * 80.0f, 0.0f, 0.0f});
            auto* area = o->AddComponent<game::TankCalculator_Cube>();
            // The same density of fish at every count: the areas grow with it.
            const float side = 20.0f * std::sqrt(fishCount / 200.0f);
            area->Size = {side, 1.0f, side};
            area->Offset = {0, 0.4f, 0};
            area->IsJumpAllowed = true;
            auto* spawner = o->AddComponent<game::FishSpawner>();
            spawner->ItemData = &catalogue;
            spawner->TargetTank = area;
            spawner->OverrideRespawnTime = true;
            spawner->spawnTimer = 5.0f;
            for (auto kind : kinds)
                spawner->Datas.push_back({kind, {perKindPerArea}});
            engine.Spawn(o);
            spawner->checkLevel(1);
        }
        auto* c = engine.CreateObject("Carrier");
        auto* carrier = c->AddComponent<BenchCarrier>();
        carrier->FishingLevel = 3;
        carrier->FishingPower = 10.0f;
        // About a billion, so the hold does not fill up during a run and catching goes on.
        carrier->SetCapacityAmount(1 << 30);
        carrier->CurrentPack = engine.CreateObject("Hold", c)->AddComponent<game::CarrierPack_Ship>();
        c->AddComponent<Circler>();
        // A child of the carrier, so the catch zone follows the circle without code of its own.
        auto* zone = engine.CreateObject("Zone", c);
        zone->SetLocalScale(glm::vec3(5.0f));
        auto* col = zone->AddComponent<eng::SphereCollider>();
        col->isTrigger = true;
        zone->AddComponent<CatchZone>()->owner = carrier;
        // Two simulated seconds, in which the carrier turns about 1.2 rad; this keeps the start-up
        // cost out of the timed frames.
        engine.Run(120, kFrame); // everyone started, the first fish hooked
    }

    // Builds one fish for the pool's templates. Its collider and graphics child are created here
    // and handed to the Fish by pointer, so both must exist before those fields are set.
    eng::GameObject* MakeFish(game::ItemType kind) {
        auto* o = engine.CreateObject("Fish");
        o->SetTag("Hookable");
        auto* g = engine.CreateObject("Graphics", o);
        auto* f = o->AddComponent<game::Fish>();
        auto* col = o->AddComponent<eng::SphereCollider>();
        col->isTrigger = true;
        col->radius = 0.6f;
        f->Col = col;
        f->Graphics = g;
        f->Type = kind;
        f->MaxHealth = 5.0f;
        f->_CanJump = true;
        f->initialPoolSize = 1;
        return o;
    }
};

// The Sea is built before the timed loop, so setup is not measured. Each iteration continues from
// the last one's state, and the "fish" counter shows the count asked for, not the rounded one.
void SeaFrame(benchmark::State& state) {
    Sea sea(static_cast<int>(state.range(0)));
    for (auto _ : state)
        sea.engine.Step(kFrame);
    state.counters["fish"] = static_cast<double>(state.range(0));
}

} // namespace

// Ten times the fish at equal density, so the two results show how the cost grows with number
// rather than with crowding.
BENCHMARK(SeaFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
