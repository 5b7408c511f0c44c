/*
 * Runs customers through a watch queue in a simulated shop and checks who waits, who watches and
 * who leaves. The fixture replaces the shop's links with lambdas over its own fields, so a test
 * can change the watch limit or the supply of stands midway and read the tips and watcher count
 * back. Tests first set up the queue, then create customers, and let frames pass where walking or
 * watching matters. Raising the limit is followed by an explicit SendWatcher call, which lets the
 * waiting customers through.
 */
#include <gtest/gtest.h>

#include "game/customers/ShopFixture.h"
#include "game/customers/WatchQueue.h"

using game::Customer_Watcher;
using game::WatchQueue;

namespace {

class Watchers : public test::ShopFixture {
protected:
    // Opens the shop first, since the templates and objects below need its engine. The queue
    // object stays inactive until MaxIndex is set, so the component becomes active with its final
    // capacity.
    void SetUpQueue(int32_t watchLimit, int32_t capacity = 6) {
        Open();
        game::Pool::RegisterTemplate("TestWatcher", [this] {
            eng::GameObject* o = engine->CreateObject("Watcher");
            o->SetActive(false);
            auto* w = o->AddComponent<Customer_Watcher>();
            w->WatchChance = eng::Curve::Linear(0.0f, 100.0f, 1.0f, 0.0f); // one watch, then leave
            w->WatchFallback = 1.0f;
            return o;
        });
        eng::GameObject* o = engine->CreateObject("Queue");
        o->SetActive(false);
        o->SetLocalPosition({0, 0, -8});
        queue = o->AddComponent<WatchQueue>();
        queue->MaxIndex = capacity;
        o->SetActive(true);
        queue->IsQueueActive = true;
        limit = watchLimit;
        game::CustomerLinks& l = game::CustomerLinks::Of(*engine);
        // Reads the field at call time, so a later assignment to limit takes effect without
        // installing the link again.
        l.LegendaryAquariumLimit = [this] { return limit; };
        l.GetStand_Watch = [](game::CustomerSpot& out) {
            out.Position = {8, 0, -8};
            return true;
        };
        l.AddWatcherCount = [this](int32_t d) { watchers += d; };
        l.RandomTip = [this] {
            ++tips;
            return 40;
        };
    }
    Customer_Watcher* Come() { return Customer_Watcher::Create(*engine, "TestWatcher", {0, 0, -2}); }

    WatchQueue* queue = nullptr;
    int32_t watchers = 0;
    int32_t tips = 0;
};

TEST_F(Watchers, TheLimitLetsAFewThroughAndEachFinishedWatcherLetsTheNextIn) {
    SetUpQueue(/*watchLimit=*/0);
    std::vector<Customer_Watcher*> line;
    for (int i = 0; i < 5; ++i)
        line.push_back(Come());
    Seconds(6.0f);
    ASSERT_EQ(queue->QueueCount(), 5);
    limit = 2;
    queue->SendWatcher();
    EXPECT_EQ(queue->CurrentWatchCount, 2);
    EXPECT_EQ(queue->QueueCount(), 3);
    // The first two customers were let through, so line[2] is now at the head and must be heading
    // for spot 0.
    EXPECT_LT(glm::length(line[2]->Destination() - queue->SpotOf(0)), 1e-4f) << "the rest move up";
    int32_t mostAtOnce = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        engine->Step(kFrame);
        mostAtOnce = std::max(mostAtOnce, queue->CurrentWatchCount);
        // Five came and two have left, so three remain whether waiting or watching. A place left
        // unfilled or filled twice would break the sum or the maximum of two checked below.
        if (tips == 2) {
            EXPECT_EQ(queue->QueueCount() + queue->CurrentWatchCount, 3) << "each leaver lets one in";
        }
    }
    EXPECT_EQ(mostAtOnce, 2);
    EXPECT_EQ(tips, 5) << "every watcher watched once and left with a tip";
    // Sums the deltas passed to AddWatcherCount, so zero means that arrivals and departures were
    // reported in balance.
    EXPECT_EQ(watchers, 0);
    EXPECT_EQ(queue->CurrentWatchCount, 0);
}

TEST_F(Watchers, WatchersWithNothingToWatchLeaveAtOnceWithoutOverrunningTheLimit) {
    SetUpQueue(/*watchLimit=*/0);
    for (int i = 0; i < 4; ++i)
        Come();
    Seconds(6.0f);
    ASSERT_EQ(queue->QueueCount(), 4);
    // Every stand is taken: each one let through leaves on the spot and lets the next one in.
    game::CustomerLinks::Of(*engine).GetStand_Watch = [](game::CustomerSpot&) { return false; };
    limit = 2;
    queue->SendWatcher();
    // No frame runs after SendWatcher, so the whole chain of four departures must finish inside
    // that one call, even though only two may watch at once.
    EXPECT_EQ(queue->QueueCount(), 0);
    EXPECT_EQ(queue->CurrentWatchCount, 0);
    EXPECT_EQ(tips, 4);
}

TEST_F(Watchers, AFullQueueRefusesAndARushSkipsIt) {
    SetUpQueue(0, /*capacity=*/3);
    for (int i = 0; i < 3; ++i)
        Come();
    // No frame has passed since the three were created, so a place counts as taken from creation
    // and not from arrival at the spot.
    EXPECT_FALSE(queue->CanSpawnWatcher());
    queue->SetToRush(true);
    Customer_Watcher* rusher = Come();
    EXPECT_EQ(queue->CustomersInQueue.size(), 3u) << "rush watchers never enter the line";
    EXPECT_EQ(queue->CurrentWatchCount, 0) << "nor count against the limit";
    // The rusher heads straight for the stand that GetStand_Watch hands out, even though the watch
    // limit is 0.
    EXPECT_LT(glm::length(rusher->Destination() - glm::vec3(8, 0, -8)), 1e-4f);
    rusher->SetRushMode(true);
    EXPECT_TRUE(rusher->RushMode);
    rusher->Object().SetActive(false);
    EXPECT_FALSE(rusher->RushMode) << "back in the pool it walks at the normal speed";
}

} // namespace
