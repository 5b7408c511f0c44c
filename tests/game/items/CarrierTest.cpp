#include <gtest/gtest.h>

#include "game/items/CarrierPack.h"
#include "tests/game/items/CarrierFixture.h"

using namespace game;
using namespace itemtest;

namespace {
class CarrierTest : public ::testing::Test, public CarrierFixture {};
} // namespace

TEST_F(CarrierTest, StoreSpaceForHookCountsHookedFishAgainstCapacity) {
    struct Case {
        int capacity, held, hooked;
        bool space, spaceForHook;
    };
    // The third case tells the two answers apart: 4 held and 1 hooked of 5 still leaves room to
    // store, but the hooked fish has claimed that last place. Holding 6 of 5 must read as full as
    // well.
    const Case cases[] = {
        {5, 0, 0, true, true},   {5, 4, 0, true, true},   {5, 4, 1, true, false},  {5, 3, 1, true, true},
        {5, 5, 0, false, false}, {5, 6, 0, false, false}, {0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        carrier->SetCapacityAmount(c.capacity);
        carrier->ClearInventory();
        carrier->HookedFishes.clear();
        carrier->AddToInventory(ItemType::Prawn, c.held);
        // Put straight into the list without a Hook call, so clearing the list is enough to undo
        // it.
        for (int i = 0; i < c.hooked; ++i)
            carrier->HookedFishes.emplace_back(*Fish());
        EXPECT_EQ(carrier->HasStoreSpace(), c.space) << c.capacity << " " << c.held << " " << c.hooked;
        EXPECT_EQ(carrier->HasStoreSpaceForHook(), c.spaceForHook)
            << c.capacity << " " << c.held << " " << c.hooked;
        // Hooked fish do not count here, and the result may go below zero: 5 - 6 gives -1.
        EXPECT_EQ(carrier->FreeSpace(), c.capacity - c.held);
    }
}

TEST_F(CarrierTest, OneSlotLeftHooksOnlyOneFishEvenWhenMoreMayBeHooked) {
    // Four of five places are taken, so space and not MaxHookedFishes is what stops the second
    // fish.
    carrier->AddToInventory(ItemType::Prawn, 4);
    carrier->MaxHookedFishes = 3;
    TestFish* a = Fish();
    TestFish* b = Fish();
    Enter(a);
    Enter(b);
    EXPECT_EQ(a->hookedBy, carrier);
    EXPECT_EQ(b->hookedBy, nullptr);
    ASSERT_EQ(carrier->InRangeFishes.size(), 1u);
    EXPECT_TRUE(carrier->InRangeFishes[0].Is(b));
}

TEST_F(CarrierTest, CountsByKindKeepKeysAtZero) {
    carrier->AddToInventory(ItemType::ClownFish, 2);
    carrier->AddToInventory(ItemType::Prawn, 1);
    carrier->AddToInventory(ItemType::Prawn, -1);
    EXPECT_TRUE(carrier->HasItemType(ItemType::Prawn));
    EXPECT_FALSE(carrier->HasItem(ItemType::Prawn));
    // Asking for a kind never held must not create a key for it, or the count of 2 below would be
    // 3.
    EXPECT_EQ(carrier->ItemCount(ItemType::Crab), 0);
    EXPECT_EQ(carrier->GetContainingTypes().size(), 2u);
    EXPECT_EQ(carrier->InventoryItems, 2);

    // A pointer that is not null and is never followed; it shows that GetItems sets it to null
    // when it finds nothing.
    Item* none = reinterpret_cast<Item*>(1);
    EXPECT_FALSE(carrier->GetItems(ItemType::Prawn, none));
    EXPECT_EQ(none, nullptr);

    TestCarrier* other = AddCarrier("Boat");
    // Giving moves the counts over: the receiver gains both fish and the giver drops to 0.
    carrier->GiveToCarrier(*other);
    EXPECT_EQ(other->ItemCount(ItemType::ClownFish), 2);
    EXPECT_EQ(carrier->ItemCount(ItemType::ClownFish), 0);
    EXPECT_EQ(carrier->InventoryItems, 0);
    EXPECT_EQ(other->InventoryItems, 2);

    carrier->AddToInventory(ItemType::Crab, 3);
    carrier->ClearInventory();
    EXPECT_EQ(carrier->InventoryItems, 0);
    EXPECT_TRUE(carrier->HasItemType(ItemType::Crab));
}

TEST_F(CarrierTest, CatchTimeFollowsPowerPerSecondAtAnyFrameRate) {
    struct Case {
        float power, mult, health, fps, seconds;
    };
    // Seconds are health / (power * mult): 25 / 10 is 2.5 at all three frame rates, and 12 / (10 *
    // 1.2) is 1.
    const Case cases[] = {
        {10, 1, 25, 60, 2.5f}, {10, 1, 25, 30, 2.5f},    {10, 1, 25, 144, 2.5f},
        {5, 1, 10, 60, 2.0f},  {10, 1.2f, 12, 60, 1.0f}, {40, 1, 10, 60, 0.25f},
    };
    for (const Case& c : cases) {
        carrier->ClearCatches();
        // Six catches would not fit into the capacity of 5, so the inventory is emptied before
        // every case.
        carrier->ClearInventory();
        carrier->FishingPower = c.power;
        carrier->FishingPower_mult = c.mult;
        TestFish* f = Fish(1, c.health);
        Enter(f);
        ASSERT_EQ(f->hookedBy, carrier);
        const float dt = 1.0f / c.fps;
        int frames = 0;
        while (!f->caught && frames < 10000) {
            engine.Step(dt);
            ++frames;
        }
        // A catch can only fall on a whole frame, hence one frame of tolerance.
        EXPECT_NEAR(frames * dt, c.seconds, dt + 1e-4f) << c.power << " at " << c.fps;
        Frames(40); // let the catch land
    }
}

TEST_F(CarrierTest, CaughtFishIsCountedAtOnceAndLandsInThePack) {
    TestFish* f = Fish(1, 1.0f);
    Enter(f);
    // One health at 10 a second lasts 6 frames; the seventh allows for rounding.
    Frames(7);
    ASSERT_TRUE(f->caught);
    // The count rises at the catch, while the fish is still in the air, so its place cannot be
    // given away during the flight.
    EXPECT_EQ(carrier->ItemCount(ItemType::ClownFish), 1);
    EXPECT_TRUE(f->IsFlying());
    EXPECT_TRUE(carrier->HookedFishes.empty());
    Frames(40);
    EXPECT_FALSE(f->Object().ActiveSelf()); // the hold recycles it
}

TEST_F(CarrierTest, FishTheCarrierMayNotHookFleeButAreNeverListed) {
    // One level above the carrier's 3: the fish is told that a carrier is near and nothing more.
    TestFish* f = Fish(4);
    Enter(f);
    EXPECT_EQ(f->log, (std::vector<std::string>{"in"}));
    EXPECT_TRUE(carrier->InRangeFishes.empty());
    EXPECT_TRUE(carrier->HookedFishes.empty());
}

TEST_F(CarrierTest, AFishHookedElsewhereStaysListedAndTheNextIsHooked) {
    TestFish* a = Fish();
    TestFish* b = Fish();
    // Stands in for a fish held by someone else: its Hook call returns false, and the carrier must
    // keep it listed and leave its hook free for the next.
    a->hookable = false;
    Enter(a);
    Enter(b);
    EXPECT_EQ(b->hookedBy, carrier);
    ASSERT_EQ(carrier->InRangeFishes.size(), 1u);
    EXPECT_TRUE(carrier->InRangeFishes[0].Is(a));
    // When b leaves, a is tried again.
    a->hookable = true;
    // Frees the only hook, which makes the carrier go through its list again.
    Exit(b);
    EXPECT_EQ(b->hookedBy, nullptr);
    EXPECT_EQ(a->hookedBy, carrier);
    EXPECT_TRUE(carrier->InRangeFishes.empty());
}

TEST_F(CarrierTest, FishLeavingTheRangeWhileHookedIsReleased) {
    TestFish* f = Fish(1, 100.0f);
    Enter(f);
    Frames(10);
    Exit(f);
    // The fish hears that the carrier is gone before it is unhooked.
    EXPECT_EQ(f->log, (std::vector<std::string>{"in", "hook", "out", "unhook"}));
    EXPECT_TRUE(carrier->HookedFishes.empty());
    const float health = f->health;
    Frames(10);
    // Compared exactly, because a released fish must not take even one more hit.
    EXPECT_EQ(f->health, health);
}

TEST_F(CarrierTest, AFullCarrierShowsItsNoticeAndListsNothing) {
    carrier->AddToInventory(ItemType::Prawn, 5);
    TestFish* f = Fish();
    Enter(f);
    EXPECT_EQ(carrier->maxPickups, 1);
    EXPECT_TRUE(carrier->InRangeFishes.empty());
    EXPECT_EQ(f->hookedBy, nullptr);
}

TEST_F(CarrierTest, FillingUpWhileHookedFailsTheCatchAndReleasesEveryHookedFish) {
    carrier->MaxHookedFishes = 2;
    // This fish runs out of health after about 6 frames and brings on the refused catch; the
    // other, with 50, is nowhere near caught and must be let go all the same.
    TestFish* a = Fish(1, 1.0f);
    TestFish* b = Fish(1, 50.0f);
    Enter(a);
    Enter(b);
    ASSERT_EQ(carrier->HookedFishes.size(), 2u);
    carrier->AddToInventory(ItemType::Prawn, 5); // filled by something else meanwhile
    Frames(7);
    EXPECT_FALSE(a->caught);
    EXPECT_FALSE(a->IsFlying());
    EXPECT_EQ(a->hookedBy, nullptr);
    EXPECT_EQ(b->hookedBy, nullptr);
    EXPECT_TRUE(carrier->HookedFishes.empty());
    EXPECT_EQ(carrier->InventoryItems, 5);
}

TEST_F(CarrierTest, FishHookedTogetherAndCaughtInOneFrameAreAllCaught) {
    carrier->MaxHookedFishes = 3;
    // One frame takes about 0.167, more than the 0.1 each fish has, so all three are due in the
    // same frame while the list of hooked fish is being emptied.
    TestFish* fish[3] = {Fish(1, 0.1f), Fish(1, 0.1f), Fish(1, 0.1f)};
    for (TestFish* f : fish)
        Enter(f);
    ASSERT_EQ(carrier->HookedFishes.size(), 3u);
    Frames(2);
    for (TestFish* f : fish)
        EXPECT_TRUE(f->caught);
    EXPECT_EQ(carrier->InventoryItems, 3);
}

TEST_F(CarrierTest, ReenteringWithoutLeavingListsAFishOnce) {
    TestFish* a = Fish();
    a->hookable = false;
    Enter(a);
    Enter(a);
    // A single exit must be enough; a second entry for the same fish would stay behind in the
    // list.
    Exit(a);
    EXPECT_TRUE(carrier->InRangeFishes.empty());
}

TEST_F(CarrierTest, ClearCatchesReleasesOwnHookedFishOnly) {
    TestCarrier* other = AddCarrier("Worker");
    TestFish* mine = Fish(1, 100.0f);
    TestFish* theirs = Fish(1, 100.0f);
    // The worker has to come first, so that the fish is already taken when it enters the other
    // carrier's range.
    Enter(theirs, other);
    Enter(mine);
    Enter(theirs); // listed here, hooked by the worker
    carrier->ClearCatches();
    EXPECT_EQ(mine->hookedBy, nullptr);
    EXPECT_EQ(theirs->hookedBy, other);
    EXPECT_TRUE(carrier->InRangeFishes.empty());
    EXPECT_TRUE(carrier->HookedFishes.empty());
    // The released fish can be hooked again.
    Enter(mine, other);
    EXPECT_EQ(mine->hookedBy, nullptr); // the worker already holds its one
    // The worker's hook is free again afterwards, so this time the entering fish can be taken.
    other->ClearCatches();
    Enter(mine, other);
    EXPECT_EQ(mine->hookedBy, other);
}

TEST_F(CarrierTest, AFishThatLeftTheGameIsForgottenByEveryCarrier) {
    TestCarrier* other = AddCarrier("Worker");
    TestFish* f = Fish(1, 0.1f);
    // Keeps the worker's one hook busy, so the next fish is listed there and not hooked.
    TestFish* blocker = Fish(1, 100.0f);
    Enter(blocker, other);
    Enter(f, other); // listed by the worker, which holds another fish
    Enter(f);
    Frames(2);
    ASSERT_TRUE(f->caught);
    // The worker never saw an exit for this fish, so without this call its list would still name
    // it.
    Carrier::ForgetEverywhere(engine, *f);
    EXPECT_FALSE(other->IsInRange(*f));
    Frames(40);
    // The pool hands the same object out again near the worker: the worker never hooks it.
    TestFish* again = Fish(1, 100.0f);
    // The test only means something if the pool really returned the same object.
    ASSERT_EQ(again, f);
    // Frees the worker's hook and makes it try its list; an entry left over from the fish's
    // earlier life would be hooked here.
    Exit(blocker, other);
    EXPECT_NE(again->hookedBy, other);
}

TEST_F(CarrierTest, AStoredItemCannotBePickedWhenFullButAConsumableCan) {
    carrier->AddToInventory(ItemType::Prawn, 5);
    TestFish* stored = Fish();
    EXPECT_FALSE(carrier->PickItem(*stored));
    TestFish* consumable = Fish();
    consumable->IsConsumable = true;
    EXPECT_TRUE(carrier->PickItem(*consumable));
    // The consumable flies to the pack without taking up a place, so the count stays at 5.
    EXPECT_EQ(carrier->InventoryItems, 5);
    Frames(40);
    EXPECT_FALSE(consumable->Object().ActiveSelf());
}

TEST(CarriedTank, SlotsFillUpToTheLastAndTakingOutStepsTheModelBack) {
    eng::Engine engine;
    auto* o = engine.CreateObject("Tank");
    auto* model = engine.CreateObject("Model", o);
    auto* tong = o->AddComponent<CarrierPack_tong>();
    tong->Graphic = model;
    tong->LocalPoses = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    tong->Size = {1.0f, 1.2f, 1.4f, 1.6f};
    tong->BigFish = {ItemType::Whale};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tong->GetStorePos(ItemType::ClownFish), tong->LocalPoses[i]);
    EXPECT_EQ(tong->GetStorePos(ItemType::ClownFish), tong->LocalPoses[3]);
    EXPECT_EQ(tong->GetStorePos(ItemType::ClownFish), tong->LocalPoses[3]);
    EXPECT_FLOAT_EQ(model->LocalScale().x, 1.6f);
    EXPECT_EQ(tong->CurrentIndex, 6);

    std::vector<Item*> kept;
    for (int i = 0; i < 2; ++i) {
        auto* f = engine.CreateObject("Fish", o)->AddComponent<Item>();
        f->Type = ItemType::ClownFish;
        tong->PutFish(*f);
        kept.push_back(f);
    }
    // Fish of one kind come out in the order they were put in.
    EXPECT_EQ(tong->GetFish(ItemType::ClownFish), kept[0]);
    EXPECT_EQ(tong->GetFish(ItemType::ClownFish), kept[1]);
    EXPECT_EQ(tong->CurrentIndex, 4);
    // Two taken out leave the index at 4, still past the last size, so the model does not shrink
    // yet.
    EXPECT_FLOAT_EQ(model->LocalScale().x, 1.6f);

    // Set by hand to a slot below the last, so that taking the whale out must bring back Size[2],
    // 1.4, and not the largest size.
    tong->CurrentIndex = 2;
    auto* big = engine.CreateObject("Whale", o)->AddComponent<Item>();
    big->Type = ItemType::Whale;
    tong->SpecialTankPos = {0, 5, 0};
    EXPECT_EQ(tong->GetStorePos(ItemType::Whale), tong->SpecialTankPos);
    EXPECT_FLOAT_EQ(model->LocalScale().x, tong->SpecialTankSize);
    tong->PutFish(*big);
    EXPECT_EQ(tong->GetFish(ItemType::Whale), big);
    EXPECT_FALSE(tong->HasSpecial);
    EXPECT_FLOAT_EQ(model->LocalScale().x, 1.4f);
}
