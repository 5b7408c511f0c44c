/*
 * Plays through a buyer's visit: it is promised fish on arrival, looks around, takes fish from a
 * tank, queues at the cashier and pays in notes that travel to the cash pile. The shared fixture
 * counts promises, waiting buyers and totals, so the tests can check that a promise is released
 * and that fish and cash add up. Payment needs the player at the desk, which TriggerEnter stands
 * for. Time passes by stepping the engine, so the waits have to be long enough for the walks.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "game/core/SaveData.h"
#include "game/customers/CustomerSpawner.h"
#include "game/customers/ShopFixture.h"

using game::Customer_Buyer;
using game::LevelLoad;

namespace {

class Buyers : public test::ShopFixture {};

TEST_F(Buyers, LookTakeQueueAndPayOntoThePileWhileThePlayerStandsAtTheDesk) {
    Open();
    // Five fish for two buyers who take two each: four are promised and one stays in the tank.
    test::StandInTank* tank = AddTank({5, 0, 0}, 5);
    Customer_Buyer* a = NewBuyer();
    Customer_Buyer* b = NewBuyer();
    EXPECT_EQ(requests, 4) << "each new buyer promises its fish";
    Seconds(12.0f);
    ASSERT_TRUE(a->IsWaitingForCashier() && b->IsWaitingForCashier());
    EXPECT_EQ(tank->fish.size(), 1u);
    EXPECT_EQ(requests, 0) << "promises are released when the fish are chosen";
    EXPECT_EQ(a->PickedFishCount() + b->PickedFishCount(), 4);
    EXPECT_EQ(pile->CashAmount, 0) << "nobody pays while the player is away";
    EXPECT_EQ(cashier->WaitingCount(), 2);

    cashier->TriggerEnter();
    EXPECT_EQ(cashier->RegisterSounds, 1) << "one register sound for all who waited";
    // The saved value already includes notes that have not landed, before CashAmount has caught
    // up.
    EXPECT_EQ(pile->SavedValue(), 4 * price) << "the whole payment is the pile's from the first note";
    Seconds(6.0f);
    EXPECT_EQ(pile->CashAmount, 4 * price);
    EXPECT_EQ(pile->IncomingAmount, 0);
    EXPECT_EQ(Totals().Served, 2);
    // No fish may vanish or double: those in tanks, those held and those sold add up to what was
    // poured in.
    EXPECT_EQ(FishInTanks() + FishHeld() + Totals().FishSold, poured);
    EXPECT_EQ(Totals().CashPaid, pile->CashAmount);
    EXPECT_TRUE(buyers.empty());
    Seconds(8.0f);
    EXPECT_FALSE(a->Object().ActiveSelf()) << "paid buyers walk out and go back to their pool";
    EXPECT_EQ(cashier->CurrentCustomerMaxIndex, 0) << "the emptied line starts from place 0 again";
}

TEST_F(Buyers, ABuyerPromisedMoreThanTheTankHoldsTakesWhatIsThereAndPaysForIt) {
    // A range of 3 to 3 fixes the wish, so the shortfall below is certain.
    buyRange = {3, 3};
    Open();
    test::StandInTank* tank = AddTank({5, 0, 0}, 3);
    Customer_Buyer* b = NewBuyer();
    EXPECT_EQ(b->BuyCount, 3);
    // Taken straight from the tank, past the promise count. The buyer then gets 2 of its 3 and
    // pays for 2, yet the full promise of 3 has to be released, or one fish would stay reserved
    // for nobody.
    tank->fish.pop_front(); // someone else took one while it looked
    Seconds(10.0f);
    ASSERT_TRUE(b->IsWaitingForCashier());
    EXPECT_EQ(b->PickedFishCount(), 2);
    EXPECT_EQ(b->FishPrice, 2 * price);
    EXPECT_EQ(requests, 0);
}

TEST_F(Buyers, APersistentBuyerWaitsAtTheEmptyTankAndTakesTheNextFish) {
    Open();
    test::StandInTank* tank = AddTank({5, 0, 0}, 1);
    Customer_Buyer* first = NewBuyer();
    // The tank's one fish is promised to the first buyer, so this one is promised nothing. Being
    // persistent, it waits at the tank where an ordinary buyer would leave.
    Customer_Buyer* waiter = NewBuyer(true);
    EXPECT_EQ(waiter->BuyCount, 0) << "only one fish was unpromised";
    Seconds(10.0f);
    ASSERT_TRUE(first->IsWaitingForCashier());
    ASSERT_TRUE(waiter->IsWaiting);
    EXPECT_EQ(waiting, 1);
    EXPECT_TRUE(waiter->Warning->ActiveSelf());

    // A fish arrives but is gone before the waiter is served: it keeps its place in line.
    auto call = std::move(tank->requests.front());
    // Taken off the queue before it runs, because the call puts a new request in when it finds no
    // fish. A size of one afterwards is that new request.
    tank->requests.pop_front();
    call();
    EXPECT_TRUE(waiter->IsWaiting);
    ASSERT_EQ(tank->requests.size(), 1u) << "the request is queued again";

    // Pouring serves the waiter at once, without a step: one of the two fish goes to it and one
    // stays.
    Pour(*tank, 2);
    EXPECT_FALSE(waiter->IsWaiting);
    EXPECT_EQ(waiting, 0);
    EXPECT_FALSE(waiter->Warning->ActiveSelf());
    EXPECT_EQ(waiter->PickedFishCount(), 1) << "a waiter takes one fish, whatever it wanted";
    EXPECT_EQ(tank->fish.size(), 1u);
    Seconds(5.0f);
    EXPECT_TRUE(waiter->IsWaitingForCashier());
}

TEST_F(Buyers, WithNoFilledTankABuyerReleasesItsPromiseAndWalksOut) {
    Open();
    test::StandInTank* tank = AddTank({5, 0, 0}, 2);
    Customer_Buyer* b = NewBuyer();
    // The promise of two was made while the tank was full, so leaving without fish has to give it
    // back.
    tank->fish.clear(); // emptied while it looked
    Seconds(4.0f);
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(b->IsWaitingForCashier());
    Seconds(6.0f);
    EXPECT_FALSE(b->Object().ActiveSelf());
    EXPECT_TRUE(buyers.empty());

    Customer_Buyer* late = NewBuyer(); // no fish anywhere at all: straight out, nothing promised
    EXPECT_EQ(late->BuyCount, 0);
    EXPECT_EQ(requests, 0);
}

TEST_F(Buyers, AtTheDeskTheHeadPaysAtOnceAndTheLineMovesUp) {
    Open();
    AddTank({5, 0, 0}, 6);
    // The player is at the desk before the buyers come, so they are served one by one and the
    // register sounds three times. In the first test the player arrives late and a single sound
    // covers both.
    cashier->TriggerEnter();
    Customer_Buyer* a = NewBuyer();
    Customer_Buyer* b = NewBuyer();
    Customer_Buyer* c = NewBuyer();
    Seconds(11.0f);
    EXPECT_EQ(Totals().Served, 3);
    EXPECT_EQ(cashier->RegisterSounds, 3) << "one sound per buyer served while the player stands there";
    EXPECT_TRUE(a->PickedFishCount() == 2 && b->PickedFishCount() == 2 && c->PickedFishCount() == 2);
    Seconds(5.0f);
    EXPECT_EQ(pile->CashAmount, 6 * price);
    const glm::vec3 head = cashier->StandPoint->Position();
    // Place 1 lies 1.5 units from the stand point along its forward direction; the small tolerance
    // allows for float rounding.
    EXPECT_LT(glm::length(cashier->getPos(1) - head - cashier->StandPoint->Forward() * 1.5f), 1e-4f);
}

TEST_F(Buyers, ALongLineLightsTheHintAfterItsDelayAndThePlayerSteppingInPutsItOut) {
    // With a limit of 1 a single waiting buyer is enough to count as a long line.
    Open(/*limit=*/1);
    AddTank({5, 0, 0}, 4);
    eng::GameObject* line = engine->CreateObject("HintLine");
    cashier->TutorialLine = line->AddComponent<eng::LineRenderer>();
    line->SetActive(false);
    cashier->FillTutorial = true;
    cashier->Delay = 3.0f;
    NewBuyer();
    // Steps until the buyer is at the desk, for at most 20 seconds, because the delay is measured
    // from that moment. A fixed wait would use up an unknown part of it.
    for (int i = 0; i < 60 * 20 && cashier->CurrentCallBacks.empty(); ++i)
        engine->Step(kFrame);
    ASSERT_EQ(cashier->WaitingCount(), 1) << "the buyer reached the desk";
    // 2.5 seconds are short of the delay of 3; one more makes 3.5 and the hint is lit.
    Seconds(2.5f);
    EXPECT_FALSE(line->ActiveSelf()) << "the hint waits for its delay";
    Seconds(1.0f);
    EXPECT_TRUE(cashier->IsLineVisible);
    EXPECT_TRUE(line->ActiveSelf());
    cashier->TriggerEnter();
    EXPECT_FALSE(line->ActiveSelf());
    // Hiding the line is not enough: a HintLine call still scheduled could light it again with the
    // player at the desk.
    EXPECT_FALSE(cashier->IsInvoking("HintLine"));
}

TEST_F(Buyers, NotesInFlightAreSavedWithThePileAndThePayerIsNotSavedAgain) {
    Open();
    AddTank({5, 0, 0}, 2);
    Customer_Buyer* b = NewBuyer();
    Seconds(10.0f);
    ASSERT_TRUE(b->IsWaitingForCashier());
    cashier->TriggerEnter();
    // The two asserts below make sure the save really falls in mid-payment, with some notes landed
    // and others not.
    Seconds(0.8f); // a few notes out, the rest still to come
    ASSERT_GT(pile->CashAmount, 0);
    ASSERT_LT(pile->CashAmount, 2 * price);
    LevelLoad::CallSave(false);
    // The save holds the full price although the pile shows less. The payer is therefore left out
    // of the record: restored as a waiting customer, it would pay a second time.
    EXPECT_EQ(Prefs().GetInt("World_1SavedCash", -1), 2 * price);
    const game::CustomerData record = Manager().BuildSaveData();
    EXPECT_TRUE(record.CashierCustomers.empty());
    EXPECT_EQ(record.BuyerInWay, 0);
}

TEST_F(Buyers, TheRecordKeepsBuyersAtTheCashierAndHalfOfThoseOnTheirWay) {
    Open();
    AddTank({5, 0, 0}, 12);
    for (int i = 0; i < 3; ++i)
        NewBuyer();
    // Twelve seconds bring the first three to the desk, where they are recorded one by one with
    // their fish. The later five get half a second, so those on their way enter the record as a
    // bare number.
    Seconds(12.0f);
    for (int i = 0; i < 5; ++i)
        NewBuyer();
    Seconds(0.5f);
    const game::CustomerData record = Manager().BuildSaveData();
    ASSERT_EQ(record.CashierCustomers.size(), 3u);
    EXPECT_EQ(record.CashierCustomers[0].Count, 2);
    EXPECT_EQ(record.CashierCustomers[0].type, game::ItemType::ClownFish);
    EXPECT_EQ(record.BuyerInWay, 2);
    // Compares the text exactly, so a renamed or reordered field fails here. The fish type is
    // written as its number, 4, which makes the enum's numbering part of the saved form.
    EXPECT_EQ(record.ToJson(), R"({"CashierCustomers":[{"type":4,"Count":2,"IsVIP":false},)"
                               R"({"type":4,"Count":2,"IsVIP":false},{"type":4,"Count":2,"IsVIP":false}],)"
                               R"("BuyerInWay":2,"WatcherCount":0})");
}

} // namespace
