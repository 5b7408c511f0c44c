// Cost of the money loop per 60 Hz frame: collect icons flying to the wallet, a cash pile taking
// notes and being picked up, and pay-to-unlock spots draining the wallet, at a busy world's scale
// and at ten times that.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/cash/CashArea.h"
#include "game/cash/CashStack.h"
#include "game/core/Pool.h"
#include "game/core/SaveKey.h"
#include "game/economy/CurrencyManager.h"
#include "game/support/StandInPlayer.h"
#include "game/ui/UIManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A hub with the wallet, `piles` cash piles each fed a note every other frame and picked up
// whenever it holds notes, and `pads` spots being paid; every frame launches `piles` collects.
void MoneyLoop(benchmark::State& state) {
    const int piles = static_cast<int>(state.range(0));
    const int pads = piles;
    eng::Engine engine;
    engine.GetPrefs().SetInt("Currency_Cash", 1000000000);
    game::Pool::RegisterTemplate("Icon", [&] {
        eng::GameObject* o = engine.CreateObject("Icon");
        o->AddComponent<game::Collectible_UI>();
        return o;
    });
    game::Pool::RegisterTemplate("cash_note", [&] {
        eng::GameObject* o = engine.CreateObject("Note");
        o->AddComponent<game::Cash>();
        return o;
    });
    eng::GameObject* hud = engine.CreateObject("Hud");
    hud->SetActive(false);
    auto* wallet = hud->AddComponent<game::CurrencyManager>();
    wallet->Currencies_UI = "Icon";
    game::Currency cash;
    cash.Type = game::ItemType::Cash;
    wallet->Datas.push_back(cash);
    hud->AddComponent<game::UIManager>();
    hud->SetActive(true);

    std::vector<game::CashStack*> stacks;
    for (int i = 0; i < piles; ++i) {
        auto* s = engine.CreateObject("Pile")->AddComponent<game::CashStack>();
        s->Object().SetPosition({static_cast<float>(i) * 3.0f, 0, 0});
        stacks.push_back(s);
    }
    eng::GameObject* p = engine.CreateObject("Player");
    auto* player = p->AddComponent<test::StandInPlayer>();
    auto* body = p->AddComponent<eng::BoxCollider>();
    for (int i = 0; i < pads; ++i) {
        eng::GameObject* o = engine.CreateObject("Spot");
        o->SetActive(false);
        auto* key = o->AddComponent<game::SaveKey_Manual>();
        key->CustomKey = "Spot" + std::to_string(i);
        auto* spot = o->AddComponent<game::CashArea>();
        spot->keyMaker = key;
        spot->Price = 2000000000;
        spot->CashSpawnRate = 0.03f;
        o->SetActive(true);
        spot->OnTriggerEnter(*body);
    }
    engine.Step(kFrame);
    player->onDeplete.Invoke(*player, true);

    uint64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (game::CashStack* s : stacks) {
            if (frame % 2 == 0) {
                const glm::vec3 cell = s->GetPos();
                game::Cash::Create("cash_note", cell + glm::vec3(0, 0, 3), cell, 10,
                                   [s](game::Cash& c) { s->AddCash(c); });
            }
            if (frame % 120 == 0) s->Deplete();
        }
        engine.Step(kFrame);
    }
    state.counters["piles"] = piles;
}

} // namespace

BENCHMARK(MoneyLoop)->Arg(4)->Arg(40)->Unit(benchmark::kMicrosecond);
