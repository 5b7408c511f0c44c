#include <gtest/gtest.h>

#include "game/customers/CustomerSpawner.h"
#include "game/customers/ShopFixture.h"

using game::Customer_Buyer;
using game::CustomerSpawner;

namespace {

class Spawner : public test::ShopFixture {
protected:
    // The object is inactive while the fields are set, so the spawner first becomes active with
    // its templates, catalogue and rates in place.
    CustomerSpawner* Make() {
        eng::GameObject* o = engine->CreateObject("Spawner");
        o->SetActive(false);
        o->SetLocalPosition({0, 0, -5});
        auto* s = o->AddComponent<CustomerSpawner>();
        s->Buyer = s->Buyer_VIP = kBuyer;
        s->ItemData = &catalogue;
        s->SpawnRate = {2.0f, 3.0f};
        s->TimePerStand = 0.1f;
        o->SetActive(true);
        return s;
    }
};

// Nobody enters the cashier's trigger in this test, so buyers queue and stay. That keeps both
// places of the limit taken for the remaining 20 seconds.
TEST_F(Spawner, BuyersComeWhileFishAreUnpromisedAndTheLimitAllows) {
    Open(/*limit=*/2);
    Make();
    Seconds(20.0f);
    EXPECT_EQ(Totals().FishTaken, 0) << "no fish, no buyers";
    EXPECT_TRUE(buyers.empty());

    AddTank({5, 0, 0}, 10);
    Seconds(4.0f);
    EXPECT_GE(buyers.size(), 1u);
    Seconds(20.0f);
    EXPECT_EQ(buyers.size(), 2u) << "the limit holds while buyers queue";
    EXPECT_LE(requests, FishInTanks());
}

// With a chance of 100 the multiplier alone decides: at 0 five buyers stay ordinary and are
// counted, at 1 the sixth is a VIP and sets the count back to 0.
TEST_F(Spawner, VIPsStayAwayUntilTheirUpgradeAndTheChanceRestartsAfterOne) {
    Open();
    AddTank({5, 0, 0}, 30);
    CustomerSpawner* s = Make();
    s->VIPSpawnChance = eng::Curve::Constant(100.0f);
    for (int i = 0; i < 5; ++i)
        s->SpawnBuyer(false);
    EXPECT_EQ(s->BuyerSpawnCount, 5) << "a multiplier of 0 keeps every buyer ordinary";
    s->VIPChanceMultiplier = 1.0f;
    s->SpawnBuyer(false);
    EXPECT_EQ(s->BuyerSpawnCount, 0);
}

// The limit of 40 is far above the ten fish, so the fish alone bound the rush: 0.7 * 10 = 7 up to
// 10 buyers.
TEST_F(Spawner, ARushBringsBuyersForTheFishAndRestartsTheLoop) {
    Open(/*limit=*/40);
    AddTank({5, 0, 0}, 10);
    CustomerSpawner* s = Make();
    s->CustomerRush();
    EXPECT_GE(buyers.size(), 1u);
    EXPECT_LE(buyers.size(), 6u) << "the first six customers come in the same frame";
    Seconds(3.0f);
    EXPECT_FALSE(s->InRush);
    EXPECT_GE(buyers.size(), 7u);
    EXPECT_LE(buyers.size(), 10u) << "0.7 to 1 times the unpromised fish";
    EXPECT_TRUE(buyers.front()->RushMode);
    EXPECT_TRUE(s->IsInvoking("Spawn"));
}

TEST_F(Spawner, LessonsBringABunchOfLookOnceBuyersAndAVIPWhoTipsAtOnce) {
    Open();
    AddTank({5, 0, 0}, 4);
    CustomerSpawner* s = Make();
    EXPECT_EQ(s->EventName(), "Customers1");
    s->TutorialPrepare();
    s->OnTutorialTargeted();
    Seconds(2.0f);
    ASSERT_EQ(buyers.size(), 4u) << "five were asked for, but there are only four unpromised fish";
    EXPECT_TRUE(buyers.front()->LookOnce);
    EXPECT_EQ(s->EventName(), "Customers2");
    EXPECT_TRUE(s->IsInvoking("Spawn")) << "the regular loop comes back";

    // The first four fish are already spoken for by the bunch, so the VIP needs new ones.
    Pour(*shop.tanks.front(), 2);
    s->VIPtutorial();
    ASSERT_NE(s->Viptut.Get(), nullptr);
    EXPECT_EQ(s->BuyerSpawnCount, 0);
    const int32_t before = W().GetAmount(game::ItemType::Cash);
    Seconds(3.0f);
    EXPECT_GT(W().GetAmount(game::ItemType::Cash), before) << "the VIP's tip";
}

// Two buyers return with 2 and 1 fish in hand and the third is still walking. The first checks run
// before any time passes. Once the cashier is served, the pile must hold the price of exactly 2 +
// 1 = 3 fish.
TEST_F(Spawner, SavedBuyersStandAtTheCashierWithTheirFishAndOthersComePartWay) {
    Open();
    AddTank({5, 0, 0}, 4);
    CustomerSpawner* s = Make();
    game::CustomerData saved;
    saved.CashierCustomers = {{game::ItemType::ClownFish, 2, false}, {game::ItemType::ClownFish, 1, false}};
    saved.BuyerInWay = 1;
    s->LoadCustomers(saved);
    ASSERT_EQ(buyers.size(), 3u);
    EXPECT_TRUE(buyers[0]->IsWaitingForCashier());
    EXPECT_EQ(buyers[0]->PickedFishCount(), 2);
    EXPECT_EQ(buyers[1]->PickedFishCount(), 1);
    EXPECT_EQ(buyers[0]->BuyCount, 0) << "restored buyers promise nothing";
    EXPECT_FALSE(buyers[2]->IsWaitingForCashier());
    EXPECT_EQ(cashier->WaitingCount(), 2);
    cashier->TriggerEnter();
    Seconds(3.0f);
    EXPECT_EQ(pile->CashAmount, 3 * price);
}

TEST_F(Spawner, BuyersRestoredOnTheirWayWithEveryTankEmptyWalkOut) {
    Open();
    AddTank({5, 0, 0}, 0);
    CustomerSpawner* s = Make();
    // Stops the regular loop, so the list can hold only restored buyers.
    s->CancelInvoke();
    game::CustomerData saved;
    saved.BuyerInWay = 4;
    s->LoadCustomers(saved);
    EXPECT_EQ(requests, 0);
    Seconds(8.0f);
    EXPECT_TRUE(buyers.empty());
}

} // namespace
