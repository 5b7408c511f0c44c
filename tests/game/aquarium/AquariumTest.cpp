/*
 * Follows fish from a carrier's pack into a tank, out to buyers, and through saving and restoring.
 * Entering the trigger starts a pour that moves one fish per pour step, and a fish counts as soon
 * as it leaves the pack, before it lands. The tests compare three views of the same stock: the
 * tank's own list, the carrier's inventory and the totals kept by CustomerManager. Those totals
 * live in engine state outside the tank, so tests that replace a tank or imitate a restart reset
 * them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Analytics.h"
#include "engine/services/ServiceLog.h"
#include "tests/game/aquarium/AquariumFixture.h"

using namespace game;
using namespace tanktest;

namespace {

// GoogleTest builds a new object for each test, so the engine, its store and the manager totals
// start fresh every time.
class AquariumTest : public ::testing::Test, public AquariumFixture {
protected:
    // Fills `tank` with `n` fish straight from its factory, as a restart does.
    void Stock(Aquarium* tank, int n) {
        // Fish added this way skip the pour and the flight, so the tank is stocked at once and no
        // frames need to run.
        for (int i = 0; i < n; ++i)
            tank->AddFish(*NewFish("TestFishA"));
    }
    std::vector<std::string> Reports(std::string_view service) {
        std::vector<std::string> out;
        const std::string prefix = std::string(service) + ": ";
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test that ignores the service name elsewhere in the text.
        for (const auto& line : engine.State<eng::ServiceLog>().Lines())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
};

struct PourCase {
    const char* name;
    int32_t maxCount, inTank, carriedClown, carriedSeaHorse;
    // Expected to be the smaller of the free space and the clown fish carried: with 7 of 10 in the
    // tank and 5 carried, 3 are taken.
    int32_t taken;
};

TEST_F(AquariumTest, APourTakesTheTanksKindUpToItsCapacity) {
    const PourCase cases[] = {
        {"room for three of five", 10, 7, 5, 0, 3},
        {"room for all", 10, 0, 5, 0, 5},
        {"full tank", 10, 10, 5, 0, 0},
        {"only another kind", 10, 0, 0, 4, 0},
        {"mixed pack", 10, 0, 2, 4, 2},
        {"capacity one", 1, 0, 3, 0, 1},
    };
    for (const PourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fish counted for the previous case's tank would otherwise be added to this one.
        CustomerManager::ResetStatic(engine);
        Aquarium* tank = NewTank(c.maxCount);
        Stock(tank, c.inTank);
        TestCarrier* carrier = NewCarrier(c.carriedClown, c.carriedSeaHorse);
        Enter(tank, *carrier);
        // At the default step of 0.1 seconds, five fish leave the pack in about half a second, so
        // two seconds also covers their flights.
        Seconds(2.0f);
        EXPECT_EQ(tank->FishCount(), c.inTank + c.taken);
        EXPECT_EQ(carrier->ItemCount(ItemType::ClownFish), c.carriedClown - c.taken);
        EXPECT_EQ(carrier->ItemCount(ItemType::SeaHorse), c.carriedSeaHorse)
            << "other kinds stay in the pack";
        EXPECT_EQ(ManagerFish(), c.inTank + c.taken);
        EXPECT_FALSE(tank->IsPouring());
        for (const auto& f : tank->CurrentFishs)
            EXPECT_EQ(f->Type, ItemType::ClownFish);
        engine.Destroy(&tank->Object());
        engine.Destroy(&carrier->Object());
        // Runs a frame after the destruction so that the old tank and carrier are gone before the
        // next case.
        Frames(1);
    }
}

TEST_F(AquariumTest, FishLeaveThePackOneEveryPourStepAndCountAsInTheTankBeforeTheyLand) {
    // The long step of half a second separates the first fish, which leaves on entry, from the
    // second, which is still waiting at 0.4 seconds and has left by 0.6.
    Aquarium* tank = NewTank(10, 0.5f);
    TestCarrier* carrier = NewCarrier(3);
    Enter(tank, *carrier);
    EXPECT_EQ(tank->FishCount(), 1);
    EXPECT_EQ(carrier->ItemCount(ItemType::ClownFish), 2);
    ASSERT_TRUE(tank->CurrentFishs[0]->IsFlying());
    // The manager's total and its list of filled tanks already include the fish in the air.
    EXPECT_EQ(ManagerFish(), 1);
    EXPECT_EQ(CustomerManager::FilledAquariums(engine).size(), 1u);
    Seconds(0.4f);
    EXPECT_EQ(tank->FishCount(), 1) << "the next fish waits for the pour step";
    Seconds(0.2f);
    EXPECT_EQ(tank->FishCount(), 2);

    // A buyer may take the oldest even while it is still in the air.
    Fish* oldest = tank->CurrentFishs[0].Get();
    EXPECT_EQ(tank->GetFish(), oldest);
    Seconds(2.0f);
    // Three fish were poured and one was taken in flight, which leaves two. The taken fish must
    // not land in the tank afterwards.
    EXPECT_EQ(tank->FishCount(), 2);
    EXPECT_EQ(ManagerFish(), 2);
    for (const auto& f : tank->CurrentFishs) {
        EXPECT_FALSE(f->IsFlying());
        EXPECT_TRUE(f->CanMove) << "a landed fish swims";
        EXPECT_EQ(f->Object().Parent(), &tank->Object());
    }
}

TEST_F(AquariumTest, TakingFishKeepsTheFilledListAndTheCountCurrent) {
    Aquarium* tank = NewTank();
    EXPECT_FALSE(tank->HasFish());
    EXPECT_TRUE(CustomerManager::FilledAquariums(engine).empty());
    Stock(tank, 2);
    EXPECT_EQ(CustomerManager::FilledAquariums(engine).size(), 1u);
    EXPECT_EQ(ManagerFish(), 2);
    tank->GetFish();
    // The tank stays listed while one fish is left and drops out with the last one.
    EXPECT_EQ(CustomerManager::FilledAquariums(engine).size(), 1u);
    tank->GetFish();
    EXPECT_FALSE(tank->HasFish());
    EXPECT_TRUE(CustomerManager::FilledAquariums(engine).empty());
    EXPECT_EQ(ManagerFish(), 0);
    EXPECT_EQ(tank->GetFish(), nullptr) << "an empty tank gives nothing rather than failing";
    // The failed take must not push the total below zero.
    EXPECT_EQ(ManagerFish(), 0);
}

TEST_F(AquariumTest, ACarrierLeavingMidPourIsStillEmptiedAndIsServedAgainOnlyAfterReEntering) {
    Aquarium* tank = NewTank(10, 0.2f);
    TestCarrier* carrier = NewCarrier(4);
    Enter(tank, *carrier);
    // The first fish left on entry and the second is due at 0.2 seconds, so the carrier leaves
    // with three still in its pack.
    Seconds(0.1f);
    Exit(tank, *carrier);
    Enter(tank, *carrier); // ignored: a pour is running
    Seconds(1.5f);
    EXPECT_EQ(tank->FishCount(), 4) << "the pour counted on four fish and takes them all";
    EXPECT_EQ(carrier->ItemCount(ItemType::ClownFish), 0);

    carrier->AddToInventory(ItemType::ClownFish, 2); // new catch while standing inside
    Seconds(1.0f);
    EXPECT_EQ(tank->FishCount(), 4) << "standing on after a pour starts no new one";
    // A new pour needs a fresh entry, so the two fish caught meanwhile are taken only after this
    // exit and return.
    Exit(tank, *carrier);
    Enter(tank, *carrier);
    Seconds(1.0f);
    EXPECT_EQ(tank->FishCount(), 6);
}

TEST_F(AquariumTest, APourStopsWhenItsCarrierIsEmptiedElsewhereOrIsGone) {
    // Two tanks of one kind drain one carrier at once: nothing is lost or counted twice.
    Aquarium* a = NewTank(10, 0.2f);
    Aquarium* b = NewTank(10, 0.2f, {10, 0, 0});
    TestCarrier* carrier = NewCarrier(5);
    Enter(a, *carrier);
    Enter(b, *carrier);
    Seconds(2.0f);
    // The sum shows that no fish was lost or duplicated, whichever tank got more of them.
    EXPECT_EQ(a->FishCount() + b->FishCount() + carrier->ItemCount(ItemType::ClownFish), 5);
    EXPECT_EQ(carrier->ItemCount(ItemType::ClownFish), 0);
    EXPECT_EQ(ManagerFish(), 5);
    EXPECT_FALSE(a->IsPouring());
    EXPECT_FALSE(b->IsPouring());

    TestCarrier* gone = NewCarrier(5);
    Enter(a, *gone);
    // The first fish is taken on entry, so the carrier disappears in the middle of a pour. Tank a
    // holds at most five of its ten by then, so a lack of room is not what ends it.
    engine.Destroy(&gone->Object());
    Seconds(1.0f);
    EXPECT_FALSE(a->IsPouring()) << "a carrier that is gone ends the pour";
    // Compares the totals with each other instead of a fixed number, since the split between the
    // tanks is not pinned down.
    EXPECT_EQ(ManagerFish(), a->FishCount() + b->FishCount());
}

TEST_F(AquariumTest, WaitingBuyersAreServedInTheOrderTheyAskedOnePerArrivingFish) {
    Aquarium* tank = NewTank(10, 0.3f);
    std::vector<std::string> served;
    std::vector<eng::GameObject*> buyers;
    for (const char* name : {"first", "second", "gone", "third", "fourth"}) {
        eng::GameObject* o = engine.CreateObject(name);
        buyers.push_back(o);
        // The name is captured by value because the loop variable changes, while the list is
        // shared by reference so that all callbacks append to it.
        tank->EnqueuePersitant(*o->AddComponent<TestCarrier>(), [&served, name] { served.push_back(name); });
    }
    engine.Destroy(buyers[2]); // left before its fish came: the fish serves the next one
    tank->CancelPersitant(*buyers[4]->GetComponent<TestCarrier>());
    Frames(1);
    // Five requests minus one destroyed buyer and one cancelled request leaves first, second and
    // third.
    EXPECT_EQ(tank->RequestCount(), 3u) << "cancelled and gone requests are dropped";

    TestCarrier* carrier = NewCarrier(2);
    Enter(tank, *carrier);
    Seconds(0.1f);
    EXPECT_TRUE(served.empty()) << "a request is answered when the fish lands";
    Seconds(1.5f);
    // Two fish landed, so two requests are answered and third keeps waiting.
    EXPECT_EQ(served, (std::vector<std::string>{"first", "second"}));
    tank->AddFish(*NewFish("TestFishA")); // a restored fish does not fly in and serves nobody
    Frames(2);
    EXPECT_EQ(served.size(), 2u);
    TestCarrier* more = NewCarrier(3);
    Enter(tank, *more);
    Seconds(1.5f);
    // Three more fish land but only third is waiting. The cancelled and destroyed buyers must not
    // turn up here.
    EXPECT_EQ(served, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(AquariumTest, TheFishCountIsSavedPerWorldAndRestoredInsideTheTank) {
    Aquarium* tank = NewTank(10, 0.05f);
    Enter(tank, *NewCarrier(4));
    // With a step of 0.05 seconds, the four fish leave at about 0, 0.05, 0.1 and 0.15 seconds, so
    // all are out of the pack while the last is still flying.
    Seconds(0.2f);
    ASSERT_TRUE(tank->CurrentFishs.back()->IsFlying());
    LevelLoad::OnSaveData().Invoke(); // fish still flying in count

    // The key combines the world with the fish kind. The default of -1 tells a missing entry from
    // a saved zero.
    EXPECT_EQ(engine.GetPrefs().GetInt("World_1Aquarium_ClownFish", -1), 4);

    engine.Destroy(&tank->Object());
    Frames(1);
    // Clearing the manager while keeping the store imitates a restart of the game.
    CustomerManager::ResetStatic(engine);
    // The new tank stands elsewhere, so fish placed around the old position would fail the check
    // below.
    Aquarium* again = NewTank(10, 0.05f, {5, 0, 5});
    EXPECT_EQ(again->FishCount(), 4);
    EXPECT_EQ(ManagerFish(), 4);
    EXPECT_EQ(CustomerManager::FilledAquariums(engine).size(), 1u);
    for (const auto& f : again->CurrentFishs) {
        ASSERT_TRUE(f);
        EXPECT_TRUE(again->Tank->IsInTank(f->Object().Position()));
        EXPECT_TRUE(f->CanMove);
        EXPECT_FALSE(f->Col->Enabled()) << "fish in a tank cannot be hooked";
    }
}

// Stored counts are limited to between zero and the tank's maximum: -5 becomes 0 and two billion
// becomes 10. A report is written only when the value had to be changed.
TEST_F(AquariumTest, StoredCountsOutsideTheTanksRangeAreReadSafelyAndReported) {
    struct Case {
        int32_t stored, restored;
        bool reported;
    };
    for (const Case c :
         {Case{3, 3, false}, Case{-5, 0, true}, Case{2000000000, 10, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.stored);
        CustomerManager::ResetStatic(engine);
        // Emptying the log makes the report count below belong to this case alone.
        engine.State<eng::ServiceLog>().Clear();
        engine.GetPrefs().SetInt("World_1Aquarium_ClownFish", c.stored);
        Aquarium* tank = NewTank(10);
        EXPECT_EQ(tank->FishCount(), c.restored);
        EXPECT_EQ(ManagerFish(), c.restored);
        EXPECT_EQ(Reports("aquarium").size(), c.reported ? 1u : 0u);
        engine.Destroy(&tank->Object());
        Frames(1);
    }
    // A value of another kind reads as none.
    CustomerManager::ResetStatic(engine);
    // The key now holds text where a number is expected, and the tank must open empty.
    engine.GetPrefs().SetString("World_1Aquarium_ClownFish", "lots");
    EXPECT_EQ(NewTank(10)->FishCount(), 0);
}

TEST_F(AquariumTest, OpeningCountsATankOnceTellsAnalyticsAndReportsTwoTanksOfOneKind) {
    Aquarium* tank = NewTank();
    tank->Unlock(true);
    tank->Unlock(true); // a second call (a reloaded pad) adds nothing
    // NewTank has already unlocked the tank once, so this is the limit after three calls. One tank
    // adds 3 and the second raises it to 6.
    EXPECT_EQ(CustomerManager::BuyerTotalLimit(engine), 3);
    EXPECT_EQ(CustomerManager::AllAquariums(engine).size(), 1u);
    Aquarium* second = NewTank(10, 0.1f, {10, 0, 0});
    // The open event checked below is sent without a value.
    second->JustUnlocked();
    EXPECT_EQ(CustomerManager::BuyerTotalLimit(engine), 6);
    const auto& events = engine.State<eng::Analytics>().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "Aquarium_Open:1");
    EXPECT_FALSE(events.back().value.has_value());

    tank->Unlock(false);
    EXPECT_FALSE(tank->Object().ActiveSelf());
    EXPECT_EQ(Reports("aquarium").size(), 1u) << "two clown fish tanks share one save key";
    NewTank(10, 0.1f, {20, 0, 0}, ItemType::SeaHorse);
    // The sea horse tank has a save key of its own, so the number of reports stays at one.
    EXPECT_EQ(Reports("aquarium").size(), 1u);
}

TEST_F(AquariumTest, BonusFishFillOnlyTheFreeSpace) {
    Aquarium* tank = NewTank(10, 0.1f);
    Stock(tank, 7);
    // Seven fish plus five would make twelve, so only three of the bonus fish fit.
    tank->SpawnADFish(5);
    Seconds(0.05f);
    EXPECT_EQ(tank->FishCount(), 7) << "the batch waits one pour step";
    Seconds(3.0f);
    EXPECT_EQ(tank->FishCount(), 10);
    EXPECT_EQ(ManagerFish(), 10);
    for (const auto& f : tank->CurrentFishs)
        EXPECT_FALSE(f->IsFlying());
}

} // namespace
