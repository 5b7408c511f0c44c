#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/aquarium/Aquarium.h"
#include "game/cash/CashStack.h"
#include "game/core/LevelLoad.h"
#include "game/customers/Cashier.h"
#include "game/customers/CustomerManager.h"
#include "game/customers/CustomerSpawner.h"
#include "game/customers/StandInShop.h"
#include "game/support/StandInPlayer.h"
#include "game/ui/UIManager.h"
#include "scenario/support/WorldRun.h"

namespace {

// World 1 from its content: the spawner at the entrance, buyers walking the navmesh, the cashier
// desk with its zone and the pile. The tank is a stand-in holding real fish at the first tank spot.
class CustomerScenario : public ::testing::Test {
protected:
    // Without prefs the run begins on an empty store. The manager, cashier and player pointers
    // belong to the engine, so each call looks them up again. Pass false for `standInTank` when a
    // test uses the world's own tanks.
    void Start(bool standInTank = true, std::unique_ptr<eng::MemoryPrefs> prefs = nullptr) {
        if (!prefs) prefs = std::make_unique<eng::MemoryPrefs>();
        engine = scenario::StartRun(std::move(prefs),
                                    [](eng::Engine& e) { return game::UIManager::Instance(e) != nullptr; });
        ASSERT_NE(game::UIManager::Instance(*engine), nullptr);
        Seconds(0.1f);
        eng::GameObject* p = engine->CreateObject("StandIn");
        p->SetTag("Carrier");
        p->AddComponent<test::StandInPlayer>();
        p->AddComponent<eng::BoxCollider>()->size = {0.8f, 1.8f, 0.8f};
        auto* body = p->AddComponent<eng::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        // The player begins away from the desk, so a test can let buyers queue before StandAt
        // brings the player over.
        p->SetLocalPosition({0, 1, -8});
        player = p;
        manager = game::CustomerManager::Instance(*engine);
        ASSERT_NE(manager, nullptr);
        cashier = manager->GetCashier<game::Cashier>();
        ASSERT_NE(cashier, nullptr);
        ASSERT_NE(cashier->CashierStack.Get(), nullptr) << "the desk found the world's pile";
        if (!standInTank) return;
        shop.engine = engine.get();
        shop.fishTemplate = "Fish_ClownFish";
        shop.limit = game::CustomerManager::BuyersPerTank;
        // The desk is looked up through the fixture when asked for, not copied here. The shop's
        // fields are filled in before Link is called.
        shop.desk = [this] { return cashier; };
        shop.exit = manager->exitPoint();
        shop.Link();
    }
    void Seconds(float s) { engine->Run(static_cast<int>(s * 60.0f + 0.5f), scenario::kFrame); }
    void StandAt(const char* path) {
        player->SetPosition(engine->Find(path)->Position() + glm::vec3(0, 0.9f, 0));
        Seconds(0.1f);
    }
    // The tank at the first spot, the westmost one.
    game::Aquarium* FirstTank() {
        game::Aquarium* tank = nullptr;
        // Keeps the tank with the smallest x, whatever order the search returns; on a tie the one
        // found first stays. The result is null if the world has no tank, so callers assert on it.
        for (game::Aquarium* a : engine->FindObjectsOfType<game::Aquarium>(true))
            if (!tank || a->Object().Position().x < tank->Object().Position().x) tank = a;
        return tank;
    }
    // Dereferences without a check, relying on Start having asserted that the desk has its pile.
    game::CashStack& Pile() { return *cashier->CashierStack.Get(); }
    game::BuyerTotals& Totals() { return game::Customer_Buyer::Totals(*engine); }

    std::unique_ptr<eng::Engine> engine;
    eng::GameObject* player = nullptr;
    game::CustomerManager* manager = nullptr;
    game::Cashier* cashier = nullptr;
    // Declared after the engine and so destroyed before it, since the shop keeps a raw pointer to
    // that engine.
    test::StandInShop shop;
};

TEST_F(CustomerScenario, BuyersComeForTheFishQueueAndPayOntoThePileWhileThePlayerStandsAtTheDesk) {
    Start();
    test::StandInTank* tank = shop.AddTank({-7.5f, 0.2f, 30.5f}, {-7.5f, 0.2f, 29.0f}, 10);
    Seconds(60.0f);
    EXPECT_EQ(Totals().Served, 0) << "nobody pays while the player is away";
    ASSERT_GE(cashier->WaitingCount(), 1) << "buyers walked the navmesh to the tank and on to the desk";
    EXPECT_LE(static_cast<int32_t>(shop.buyers.size()), shop.limit);
    EXPECT_LT(tank->fish.size(), 10u);
    // Fish are conserved at any moment: with ten poured, 6 in the tank, 4 in hands and none sold
    // would balance. The same sum is checked again once sales have begun.
    EXPECT_EQ(shop.FishInTanks() + shop.FishHeld() + Totals().FishSold, shop.poured);
    EXPECT_EQ(Pile().CashAmount, 0);

    StandAt("World1_Customers/Cashier/StandZone");
    EXPECT_TRUE(cashier->IsPlayerIn);
    EXPECT_GE(Totals().Served, 1);
    Seconds(60.0f); // more come, take fish and pay at once; the notes land
    EXPECT_GE(Totals().Served, 3);
    EXPECT_EQ(shop.FishInTanks() + shop.FishHeld() + Totals().FishSold, shop.poured);
    EXPECT_EQ(Pile().CashAmount + Pile().IncomingAmount, Totals().CashPaid)
        << "every payment is on the pile or flying";
    EXPECT_GT(Pile().ShownCount(), 0u);

    game::LevelLoad::CallSave(false);
    // The stored amount equals everything paid, so notes still in flight at the save are counted
    // too. The default of -1 keeps a missing key from looking like an empty pile.
    EXPECT_EQ(engine->GetPrefs().GetInt("World_1SavedCash", -1), Totals().CashPaid);
    const std::string record = engine->GetPrefs().GetString("World_1_Customers_Buyer", "");
    EXPECT_TRUE(game::CustomerData::FromJson(record, nullptr).has_value()) << record;
}

TEST_F(CustomerScenario, WithTheFirstRealTankOpenAndStockedTheFishEndUpSoldAndThePileHoldsTheirPrice) {
    Start(/*standInTank=*/false);
    game::Aquarium* tank = FirstTank();
    ASSERT_NE(tank, nullptr);
    tank->Unlock(true);
    tank->SpawnADFish(6);
    Seconds(2.0f);
    ASSERT_EQ(tank->FishCount(), 6);
    StandAt("World1_Customers/Cashier/StandZone");
    Seconds(120.0f);
    // Fish picked up but not yet paid for, summed over the current buyers.
    const auto held = [this] {
        int32_t n = 0;
        for (game::IBuyer* b : game::CustomerManager::CurrentBuyers(*engine))
            n += b->PickedCount();
        return n;
    };
    EXPECT_GE(Totals().Served, 2);
    // The six stocked fish must all be accounted for, for example 2 in the tank, 1 held and 3
    // sold.
    EXPECT_EQ(tank->FishCount() + held() + Totals().FishSold, 6);
    EXPECT_EQ(Pile().CashAmount + Pile().IncomingAmount, Totals().CashPaid);
    // Outstanding requests may not go negative, nor exceed the fish left in the tank to meet them.
    EXPECT_GE(game::CustomerManager::FishRequestCount(*engine), 0);
    EXPECT_LE(game::CustomerManager::FishRequestCount(*engine), tank->FishCount());
}

TEST_F(CustomerScenario, BuyersWaitingAtTheDeskComeBackWithTheirFishAfterARestart) {
    Start(/*standInTank=*/false);
    game::Aquarium* tank = FirstTank();
    ASSERT_NE(tank, nullptr);
    tank->Unlock(true);
    tank->SpawnADFish(8);
    Seconds(60.0f);
    // Counts the buyers that have a cashier, and their fish; an index of -1 means none is
    // assigned. It captures the fixture rather than an engine, so the call after the restart reads
    // the new world.
    const auto atDesk = [this] {
        int32_t buyers = 0, fish = 0;
        for (game::IBuyer* b : game::CustomerManager::CurrentBuyers(*engine))
            if (b->CashierIndex() != -1) {
                ++buyers;
                fish += b->PickedCount();
            }
        return std::pair{buyers, fish};
    };
    const auto [buyersBefore, fishBefore] = atDesk();
    ASSERT_GE(buyersBefore, 1);
    // Taken as a number now, because `tank` dies with the first engine.
    const int32_t inTank = tank->FishCount();
    game::LevelLoad::CallSave(false);

    Start(/*standInTank=*/false, scenario::CopyOfStore(*engine));
    Seconds(1.0f);
    const auto [buyersAfter, fishAfter] = atDesk();
    EXPECT_EQ(buyersAfter, buyersBefore);
    EXPECT_EQ(fishAfter, fishBefore) << "each stands at the desk holding what it held";
    EXPECT_EQ(cashier->WaitingCount(), buyersBefore);
    // Sums over all tanks, so a fish restored to a different tank would also be noticed. If 5 were
    // in the tank and 3 in hands, putting the held ones back as well would give 8 instead of 5.
    int32_t inTankAfter = 0;
    for (game::Aquarium* a : engine->FindObjectsOfType<game::Aquarium>(true))
        inTankAfter += a->FishCount();
    EXPECT_EQ(inTankAfter, inTank) << "no fish is both in the tank and in a buyer's hands";
    StandAt("World1_Customers/Cashier/StandZone");
    Seconds(10.0f);
    EXPECT_GE(Totals().Served, buyersBefore);
    EXPECT_GT(Pile().CashAmount, 0);
}

} // namespace
