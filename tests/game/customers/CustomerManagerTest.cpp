/*
 * Exercises the customer bookkeeping from two sides: the saved record as text, and the counts,
 * limits and events around it. Most calls are static and take the engine, so they work on values
 * tied to that engine, and some tests reach them before a manager component exists. Saving and
 * scene changes are driven through the LevelLoad events, while loading starts by itself some
 * frames after the manager is created, from text that has to be in the prefs beforehand. Fakes for
 * the buyers and the watcher queue let a test choose exactly what the manager reads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/ServiceLog.h"
#include "game/aquarium/Aquarium.h"
#include "game/core/LevelLoad.h"
#include "game/customers/CustomerManager.h"

using namespace game;

namespace {

// Length of one step for engine.Run, whose first argument is the number of frames. Tests count in
// frames because the delayed load is checked frame by frame.
constexpr float kFrame = 1.0f / 60.0f;

// A buyer as the manager sees it.
struct FakeBuyer : eng::Component, IBuyer {
    // Below zero means still on the way; 0 and up is a place at the cashier. The save sorts buyers
    // into its two groups by this value.
    int32_t cashierIndex = -1;
    ItemType picked = ItemType::ClownFish;
    int32_t count = 0;
    bool vip = false;
    int32_t CashierIndex() const override { return cashierIndex; }
    ItemType PickedType() const override { return picked; }
    int32_t PickedCount() const override { return count; }
    bool IsVIP() const override { return vip; }
    eng::Component& BuyerComponent() override { return *this; }
};

// Reports whatever number the test puts in standing, so the saved watcher count can be checked
// without real watchers.
struct FakeQueue : eng::Component, IWatchQueue {
    int32_t standing = 0;
    bool CanSpawnWatcher() const override { return true; }
    int32_t QueueCount() const override { return standing; }
    eng::Component& QueueComponent() override { return *this; }
};

struct CustomerManagerTest : ::testing::Test {
    // Creates the manager on first use, so a test can write prefs or call the static functions
    // before it exists. The bare manager pointer stays null until this has run once.
    CustomerManager* Manager() {
        if (!manager) manager = engine.CreateObject("Manager")->AddComponent<CustomerManager>();
        return manager;
    }
    // Fills in the buyer before AddBuyer, so it is complete when it enters the list. It registers
    // through the static call and needs no manager component.
    FakeBuyer* Buyer(int32_t cashierIndex, ItemType kind = ItemType::ClownFish, int32_t count = 1,
                     bool vip = false) {
        auto* b = engine.CreateObject("Buyer")->AddComponent<FakeBuyer>();
        b->cashierIndex = cashierIndex;
        b->picked = kind;
        b->count = count;
        b->vip = vip;
        CustomerManager::AddBuyer(engine, *b);
        return b;
    }
    // GoogleTest builds a new fixture for each test, so the prefs, the buyer list and the counts
    // start fresh with this engine.
    eng::Engine engine;
    CustomerManager* manager = nullptr;
};

// Compares the entire text, which fixes member names, member order and the absence of spaces, then
// reads the same text back without a single reported problem.
TEST_F(CustomerManagerTest, TheSavedRecordKeepsItsShapeAndReadsBack) {
    CustomerData data;
    data.CashierCustomers = {{ItemType::ClownFish, 2, false}, {ItemType::Crab, 1, true}};
    data.BuyerInWay = 1;
    data.WatcherCount = 3;
    const std::string text = data.ToJson();
    EXPECT_EQ(
        text,
        "{\"CashierCustomers\":[{\"type\":" + std::to_string(static_cast<int>(ItemType::ClownFish)) +
            ",\"Count\":2,\"IsVIP\":false},{\"type\":" + std::to_string(static_cast<int>(ItemType::Crab)) +
            ",\"Count\":1,\"IsVIP\":true}],\"BuyerInWay\":1,\"WatcherCount\":3}");
    std::vector<std::string> problems;
    const auto back = CustomerData::FromJson(text, &problems);
    // An ASSERT, because the lines below dereference the optional and must not run when it is
    // empty.
    ASSERT_TRUE(back);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(back->CashierCustomers.size(), 2u);
    EXPECT_EQ(back->CashierCustomers[1].type, ItemType::Crab);
    EXPECT_TRUE(back->CashierCustomers[1].IsVIP);
    EXPECT_EQ(back->BuyerInWay, 1);
    EXPECT_EQ(back->WatcherCount, 3);
}

TEST_F(CustomerManagerTest, DamagedRecordsAreReadSafelyAndEveryRepairIsTold) {
    const int clown = static_cast<int>(ItemType::ClownFish);
    const std::string c = std::to_string(clown);
    // One damaged or odd text with its expected result. For unreadable texts the entries and
    // counts are not compared, as the loop moves on before them.
    struct Case {
        const char* name;
        std::string text;
        bool readable;
        size_t entries;
        int32_t inWay, watchers;
        // True when at least one problem must be reported. That includes text that gives no record
        // at all, so a silent failure would be caught too.
        bool repaired;
    };
    // Some rows traced: BuyerInWay -4 becomes 0 and WatcherCount 900 becomes 4; "3" as text and
    // 1.5 both read as 0. Of the types 0, 58, 999, -2 and clown fish only the last entry survives.
    // Counts 0 and -3 drop their entries, while 5000000000, too big for 32 bits, keeps its entry
    // with a reduced count. Missing members and unknown ones are no problem.
    const Case cases[] = {
        {"not JSON", "{\"CashierCustomers\":[", false, 0, 0, 0, true},
        {"a list", "[1,2]", false, 0, 0, 0, true},
        {"empty object", "{}", true, 0, 0, 0, false},
        {"unknown members ignored", "{\"Extra\":5,\"BuyerInWay\":2}", true, 0, 2, 0, false},
        {"negative and huge counts", "{\"BuyerInWay\":-4,\"WatcherCount\":900}", true, 0, 0, 4, true},
        {"counts as text", "{\"BuyerInWay\":\"3\",\"WatcherCount\":1.5}", true, 0, 0, 0, true},
        {"cash, gems and unknown kinds dropped",
         "{\"CashierCustomers\":[{\"type\":0,\"Count\":1},{\"type\":58,\"Count\":1},{\"type\":999,\"Count\":"
         "1},"
         "{\"type\":-2,\"Count\":1},{\"type\":" +
             c + ",\"Count\":1}]}",
         true, 1, 0, 0, true},
        {"no fish dropped, many fish cut",
         "{\"CashierCustomers\":[{\"type\":" + c + ",\"Count\":0},{\"type\":" + c +
             ",\"Count\":-3},{\"type\":" + c + ",\"Count\":5000000000}]}",
         true, 1, 0, 0, true},
        {"a VIP flag that is not a flag",
         "{\"CashierCustomers\":[{\"type\":" + c + ",\"Count\":1,\"IsVIP\":1}]}", true, 1, 0, 0, true},
        {"entries not a list", "{\"CashierCustomers\":{\"type\":1}}", true, 0, 0, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> problems;
        const auto data = CustomerData::FromJson(k.text, &problems);
        EXPECT_EQ(data.has_value(), k.readable);
        EXPECT_EQ(!problems.empty(), k.repaired);
        if (!data) continue;
        EXPECT_EQ(data->CashierCustomers.size(), k.entries);
        EXPECT_EQ(data->BuyerInWay, k.inWay);
        EXPECT_EQ(data->WatcherCount, k.watchers);
        // Whatever survives must hold 1 to 99 fish. No row contains a real true flag, so IsVIP has
        // to be false, also where the text says 1.
        for (const auto& e : data->CashierCustomers) {
            EXPECT_GE(e.Count, 1);
            EXPECT_LE(e.Count, 99);
            EXPECT_FALSE(e.IsVIP);
        }
    }
}

// Nine buyers are made: three at the cashier and six on their way. One of the six is destroyed,
// leaving eight in the list and five on their way, and 5 / 2 rounds down to 2.
TEST_F(CustomerManagerTest, ASaveKeepsTheBuyersAtTheCashierAndHalfOfThoseOnTheirWay) {
    Manager();
    Buyer(0, ItemType::ClownFish, 2);
    Buyer(-1);
    Buyer(1, ItemType::SeaHorse, 1, true);
    Buyer(-1);
    Buyer(-1);
    FakeBuyer* gone = Buyer(-1);
    Buyer(2, ItemType::Lobster, 3);
    Buyer(-1);
    Buyer(-1);
    engine.Destroy(&gone->Object()); // left the world without saying so: not saved
    engine.Run(1, kFrame);
    EXPECT_EQ(CustomerManager::CurrentBuyers(engine).size(), 8u);

    auto* queue = engine.CreateObject("Queue")->AddComponent<FakeQueue>();
    CustomerManager::SetWatchQueue(engine, queue);
    // Saves through the event instead of a direct call, so the test also covers the manager's
    // subscription and the prefs key it writes to.
    LevelLoad::OnSaveData().Invoke();
    auto data = CustomerData::FromJson(engine.GetPrefs().GetString("World_1_Customers_Buyer"), nullptr);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->CashierCustomers.size(), 3u);
    EXPECT_EQ(data->CashierCustomers[0].Count, 2);
    EXPECT_TRUE(data->CashierCustomers[1].IsVIP);
    EXPECT_EQ(data->CashierCustomers[2].type, ItemType::Lobster);
    EXPECT_EQ(data->BuyerInWay, 2) << "five on their way, halved";
    EXPECT_EQ(data->WatcherCount, 0) << "no watcher stands in the queue";

    // Ten standing watchers may be saved as 2, 3 or 4, so the test checks bounds and not one
    // value. BuildSaveData returns the record directly, without a detour through the prefs.
    queue->standing = 10;
    const CustomerData more = manager->BuildSaveData();
    EXPECT_GE(more.WatcherCount, 2);
    EXPECT_LE(more.WatcherCount, 4);
}

// The prefs are filled before Manager() creates the component. After one frame nothing may have
// arrived; after four in total the record must have come exactly once.
TEST_F(CustomerManagerTest, TheRecordReachesTheSpawnerShortlyAfterStartWithinTheBuyerLimit) {
    engine.GetPrefs().SetString(
        "World_1_Customers_Buyer",
        "{\"CashierCustomers\":[{\"type\":" + std::to_string(static_cast<int>(ItemType::ClownFish)) +
            ",\"Count\":2,\"IsVIP\":false}],\"BuyerInWay\":40,\"WatcherCount\":3}");
    // One increase stands for one open tank and allows three buyers, which is why the 40 in the
    // record comes out as 3.
    CustomerManager::IncreaseBuyerLimit(engine);
    std::vector<CustomerData> loaded;
    // Stores a copy of the record, because the handler only receives a reference.
    Manager()->OnLoadCustomers.Add([&](const CustomerData& d) { loaded.push_back(d); });
    engine.Run(1, kFrame);
    EXPECT_TRUE(loaded.empty()) << "the record waits for everyone's start";
    engine.Run(3, kFrame);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].CashierCustomers.size(), 1u);
    EXPECT_EQ(loaded[0].BuyerInWay, 3) << "never more on their way than the buyer limit";
    EXPECT_EQ(loaded[0].WatcherCount, 3);
    EXPECT_TRUE(engine.State<eng::ServiceLog>().Contains("buyer limit"));
}

TEST_F(CustomerManagerTest, AnUnreadableRecordRestoresNobodyAndIsReported) {
    engine.GetPrefs().SetString("World_1_Customers_Buyer", "garbage");
    int calls = 0;
    Manager()->OnLoadCustomers.Add([&](const CustomerData&) { ++calls; });
    // Five frames are more than the four in which the readable record above arrives, so zero calls
    // means it was refused and not merely late.
    engine.Run(5, kFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(engine.State<eng::ServiceLog>().Contains("none restored"));
}

// Walks through both conditions in turn. Two fish with two promised leave 0 available; taking back
// five promises stops at 0 and frees both fish again, so the later refusal can only come from the
// buyer limit.
TEST_F(CustomerManagerTest, BuyersMayComeWhileUnpromisedFishWaitAndTheLimitHasRoom) {
    EXPECT_FALSE(CustomerManager::CanSpawnBuyer(engine)) << "no fish, no tank";
    CustomerManager::IncreaseBuyerLimit(engine);
    CustomerManager::AddFishCount(engine, 2);
    EXPECT_TRUE(CustomerManager::CanSpawnBuyer(engine));
    CustomerManager::AddFishRequest(engine, 2);
    EXPECT_EQ(CustomerManager::AvailableFishCount(engine), 0);
    EXPECT_FALSE(CustomerManager::CanSpawnBuyer(engine)) << "every fish is promised";
    CustomerManager::AddFishRequest(engine, -5);
    EXPECT_EQ(CustomerManager::FishRequestCount(engine), 0) << "promises never go below none";
    for (int i = 0; i < 3; ++i)
        Buyer(-1);
    EXPECT_FALSE(CustomerManager::CanSpawnBuyer(engine)) << "three buyers per open tank";
    // Removing more than there are also stops at zero: 2 - 10 gives 0.
    CustomerManager::AddFishCount(engine, -10);
    EXPECT_EQ(CustomerManager::FishCount(engine), 0);
}

// Gives each value something other than its cleared state first, so a reset that forgets one of
// them fails here.
TEST_F(CustomerManagerTest, TheSceneChangeClearsTheClassWideValues) {
    Manager();
    engine.Run(1, kFrame);
    CustomerManager::IncreaseBuyerLimit(engine);
    CustomerManager::AddFishCount(engine, 4);
    CustomerManager::AddFishRequest(engine, 2);
    CustomerManager::SetLegendaryAquariumLimit(engine, 3);
    // WatcherCount hands out a reference, so it is set by assignment and not through an add
    // function.
    CustomerManager::WatcherCount(engine) = 2;
    Buyer(-1);
    LevelLoad::OnSceneChange().Invoke();
    EXPECT_EQ(CustomerManager::BuyerTotalLimit(engine), 0);
    EXPECT_EQ(CustomerManager::FishCount(engine), 0);
    EXPECT_EQ(CustomerManager::FishRequestCount(engine), 0);
    EXPECT_EQ(CustomerManager::LegendaryAquariumLimit(engine), 0);
    EXPECT_EQ(CustomerManager::WatcherCount(engine), 0);
    EXPECT_TRUE(CustomerManager::CurrentBuyers(engine).empty());
}

TEST_F(CustomerManagerTest, StandsTipsAndTheExitHaveSafeAnswers) {
    // Asked before any manager or tank exists: the static call must still return a point, with no
    // aquarium connected.
    EXPECT_FALSE(CustomerManager::GetStand(engine, true).ConnectedAquarium) << "no tank: the default point";
    EXPECT_EQ(Manager()->GetStand_Watch().Position, glm::vec3(0.0f));
    manager->WatcherTipBase = {20, 40};
    // Tips are random, so fifty draws are checked against the rules: multiples of 10, from 0 up to
    // 50. The top is the base 40 plus 10, and a base of 20 minus 30 gives 0 and not -10.
    for (int i = 0; i < 50; ++i) {
        const int32_t tip = manager->RandomTip();
        EXPECT_GE(tip, 0) << "20 - 30 would take money; it is no tip instead";
        EXPECT_LE(tip, 50);
        EXPECT_EQ(tip % 10, 0);
    }
    // An empty base list must still give an answer that takes no money.
    manager->WatcherTipBase.clear();
    EXPECT_GE(manager->RandomTip(), 0);
    auto* exit = engine.CreateObject("Exit");
    exit->SetLocalPosition({5, 0, 2});
    manager->ExitPoint = exit;
    // The answer is not the object's own position: (5, 0, 2) comes back as (4, 0, 2), one unit
    // less in x.
    EXPECT_EQ(manager->exitPoint(), glm::vec3(4, 0, 2));
}

} // namespace
