/*
 * Follows money through the wallet: loading and topping up, collecting by flying icon, spending,
 * saving and reporting in batches. Each test boots an engine, usually writes stored balances,
 * enters a world and then moves time forward by hand. Timing carries much of the meaning, since an
 * icon needs 0.8 seconds to land and a batch is released after about a second without a matching
 * event. World changes go through the real lifecycle, so they show what the old wallet hands over
 * and what the new one starts with.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/services/ServiceLog.h"
#include "game/economy/WalletFixture.h"

using game::ItemType;
using game::LevelLoad;

namespace {

class Wallet : public test::WalletFixture {};

// Each world grants its top-up once: 40 is raised to 100, and spending 60 leaves 40, which the
// next new world raises again. Coming back to world 1 leaves the 40 alone. Scene index 2 is world
// 1 and index 3 is world 2.
TEST_F(Wallet, FirstEntryOfEachWorldTopsCashUpTo100Once) {
    Boot();
    Prefs().SetInt("Currency_Cash", 40);
    Enter(); // world 1
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 100);
    EXPECT_FALSE(W().CashCheck());

    ASSERT_TRUE(W().Spend(ItemType::Cash, 60, ""));
    ChangeWorld(3); // world 2, first time
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 100);
    ASSERT_TRUE(W().Spend(ItemType::Cash, 60, ""));
    ChangeWorld(2); // back in world 1: no second top-up
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 40);
    EXPECT_EQ(Prefs().GetInt("Currency_Cash"), 40);

    ChangeWorld(LevelLoad::OverWorldIndex); // never topped up, and the flag stays
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 40);
    EXPECT_TRUE(W().CashCheck());
    // Top-ups change the balance without being reported as picked cash.
    EXPECT_TRUE(Recorded().DesignEvents("Cash_Picked").empty());
}

TEST_F(Wallet, CollectLandsWhenTheIconArrivesAndTheFirstGainCreatesTabAndKey) {
    Boot();
    Prefs().SetInt("Currency_Cash", 500); // no top-up needed
    Enter();
    game::Currency* gem = W().Find(ItemType::Gem);
    ASSERT_NE(gem, nullptr);
    EXPECT_FALSE(gem->Tab) << "a zero balance never saved has no tab";

    int updates = 0;
    W().AddForUpdate(ItemType::Gem, [&] { ++updates; });
    W().CollectCurrency(ItemType::Gem, {0, 0, 0}, 5, "ShopFree");
    // At 0.4 s the icon is halfway, so neither the balance nor the listener may have moved. The
    // next wait brings the total to 1.2 s, well past the landing.
    Seconds(kMoveTime / 2);
    EXPECT_EQ(W().GetAmount(ItemType::Gem), 0);
    EXPECT_EQ(updates, 0);
    Seconds(kMoveTime);
    EXPECT_EQ(W().GetAmount(ItemType::Gem), 5);
    EXPECT_EQ(updates, 1);
    ASSERT_TRUE(gem->Tab);
    EXPECT_EQ(gem->Tab->ShownText(), "5");
    // The default of -1 tells a missing key from a stored zero.
    EXPECT_EQ(Prefs().GetInt("Currency_Gem", -1), 5) << "written at once, before any save broadcast";
}

TEST_F(Wallet, MoneyInFlightIsSavedOnceAndSurvivesAWorldChange) {
    Boot();
    Prefs().SetInt("Currency_Cash", 500);
    Enter();
    W().CollectCurrency(ItemType::Cash, {0, 0, 0}, 50, "Cashier");
    Seconds(0.3f);
    // Saves while the 50 is still in the air. The stored balance already includes it, 500 + 50 =
    // 550, and the later landing must not turn that into 600.
    LevelLoad::CallSave(false);
    EXPECT_EQ(Prefs().GetInt("Currency_Cash"), 550);
    Seconds(kMoveTime);
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 550) << "the arrival is not counted twice";
    LevelLoad::CallSave(false);
    EXPECT_EQ(Prefs().GetInt("Currency_Cash"), 550);

    // A world change while the icon flies: the new scene's wallet holds the gain.
    W().CollectCurrency(ItemType::Cash, {0, 0, 0}, 70, "Cashier");
    ChangeWorld(3);
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 620);
    // Gives a leftover icon time to land. The 70 was added once, 550 + 70 = 620, and a second
    // count would show as 690.
    Seconds(2.0f);
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 620);
}

TEST_F(Wallet, SpendIsAllOrNothing) {
    // Each case starts from 50 cash and no gems. Spending the exact balance works, while one more,
    // a negative amount or a kind the wallet does not hold is refused and changes nothing. An
    // empty name still spends but sends no event.
    struct Case {
        ItemType type;
        int32_t amount;
        const char* name;
        bool ok;
        int32_t left;
        const char* event; // prefix of the batched event, "" for none
    } cases[] = {
        {ItemType::Cash, 50, "", true, 0, ""},
        {ItemType::Cash, 30, "Aquarium", true, 20, "Money_Spent:0:Aquarium"},
        {ItemType::Cash, 51, "Aquarium", false, 50, ""},
        {ItemType::Cash, -10, "Aquarium", false, 50, ""},
        {ItemType::Gem, 5, "Upgrade_Speed", false, 0, ""},
        {ItemType::Orca, 1, "x", false, 0, ""},
    };
    for (const Case& c : cases) {
        Boot();
        Prefs().SetInt("Currency_Cash", 50);
        // Marks the world's top-up as already given. Otherwise the 50 would be raised to 100 on
        // entry and the limits in the table would no longer fit.
        Prefs().SetInt("World_1CashCheck", 0);
        Enter();
        SCOPED_TRACE(std::string(game::ItemTypeName(c.type)) + " " + std::to_string(c.amount));
        EXPECT_EQ(W().Spend(c.type, c.amount, c.name), c.ok);
        EXPECT_EQ(W().GetAmount(c.type), c.left);
        // Waits longer than the quiet second, so a batch that was opened has been released by the
        // time the events are read.
        Seconds(1.5f);
        auto events = Recorded().DesignEvents("Money_Spent");
        if (*c.event) {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].name, c.event);
            EXPECT_EQ(events[0].value, static_cast<float>(c.amount));
        } else {
            EXPECT_TRUE(events.empty());
        }
        // Drops this case's engine before the next Boot, so events and balances do not carry over
        // between cases.
        TearDown();
    }
}

TEST_F(Wallet, CollectsAreBatchedByNameUntilAQuietSecond) {
    Boot();
    Prefs().SetInt("Currency_Cash", 500);
    Enter();
    auto picked = [&] { return Recorded().DesignEvents("Cash_Picked:"); };
    for (int i = 0; i < 3; ++i) {
        W().CollectCurrency(ItemType::Cash, {0, 0, 0}, 10, "Cashier");
        Seconds(0.1f);
    }
    // The loop already waited 0.1 s after the last collect, so this reaches 0.9 s and the run must
    // still be open. The next 0.2 s makes it 1.1 s, and the three collects come out as one event
    // of 30.
    Seconds(0.8f);
    EXPECT_TRUE(picked().empty()) << "the run is still open less than a second after its last collect";
    Seconds(0.2f);
    ASSERT_EQ(picked().size(), 1u);
    EXPECT_EQ(picked()[0].name, "Cash_Picked:0:Cashier");
    EXPECT_EQ(picked()[0].value, 30.0f);

    // Another name in between closes the run at once.
    W().CollectCurrency(ItemType::Cash, {0, 0, 0}, 10, "Cashier");
    Seconds(0.1f);
    W().CollectCurrency(ItemType::Cash, {0, 0, 0}, 7, "Shell");
    Seconds(0.1f);
    // Returning to an earlier name opens a new run instead of joining the closed one. The 10, 7
    // and 20 therefore give three events, four with the earlier 30.
    W().CollectCurrency(ItemType::Cash, {0, 0, 0}, 20, "Cashier");
    Seconds(1.5f);
    auto all = picked();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].name, "Cash_Picked:0:Cashier");
    EXPECT_EQ(all[1].value, 10.0f);
    EXPECT_EQ(all[2].name, "Cash_Picked:0:Shell");
    EXPECT_EQ(all[3].value, 20.0f);
}

TEST_F(Wallet, AWalletLeavingWithItsWorldReleasesItsOpenBatches) {
    Boot();
    Prefs().SetInt("Currency_Cash", 500);
    Enter();
    W().CollectCurrency(ItemType::Cash, {0, 0, 0}, 40, "Cashier");
    // Stops at 0.85 s, after the icon has landed but within a second of the collect, so both the
    // picked and the spent batch are open when the world changes.
    Seconds(kMoveTime + 0.05f);
    ASSERT_TRUE(W().Spend(ItemType::Cash, 25, "TankPad"));
    ASSERT_TRUE(Recorded().DesignEvents("Cash_Picked:").empty());
    ASSERT_TRUE(Recorded().DesignEvents("Money_Spent:").empty());

    // Well within the quiet second, the world goes and its wallet with it.
    ChangeWorld(3);
    auto picked = Recorded().DesignEvents("Cash_Picked:");
    auto spent = Recorded().DesignEvents("Money_Spent:");
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].name, "Cash_Picked:0:Cashier");
    EXPECT_EQ(picked[0].value, 40.0f);
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].value, 25.0f);

    // The new world's wallet starts with nothing open: a second later nothing more is released.
    Seconds(1.5f);
    EXPECT_EQ(Recorded().DesignEvents("Cash_Picked:").size(), 1u);
    EXPECT_EQ(Recorded().DesignEvents("Money_Spent:").size(), 1u);
}

TEST_F(Wallet, BatchNamesCarryTheFishingLevelAtRelease) {
    Boot();
    Enter();
    int level = 2;
    game::UIManager::SetFishingLevelSource(*engine, [&] { return level; });
    W().CollectCurrency(ItemType::Gem, {0, 0, 0}, 3, "ADFish");
    // Changes the level between the collect and the release. The event name must carry 5, so the
    // level is read when the batch goes out.
    level = 5;
    Seconds(1.5f);
    auto events = Recorded().DesignEvents("Gem_Picked:");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Gem_Picked:5:ADFish");
}

TEST_F(Wallet, CashMultiplierAddsPercentagesDropsFractionsAndResetsPerScene) {
    Boot();
    Enter();
    eng::Engine& e = *engine;
    // Percentages add up instead of compounding: 20 and 20 give 1.4, not 1.44. Fractions are
    // dropped, so 3 becomes 4.2 and pays 4. Taking 20 away leaves 1.2, and a new scene starts
    // again at 1.
    game::CurrencyManager::AddCashMultiplier(e, 20);
    game::CurrencyManager::AddCashMultiplier(e, 20);
    EXPECT_FLOAT_EQ(game::CurrencyManager::CashMultiplier(e), 1.4f);
    EXPECT_EQ(game::CurrencyManager::ApplyCashMultiplier(e, 10), 14);
    EXPECT_EQ(game::CurrencyManager::ApplyCashMultiplier(e, 3), 4);
    game::CurrencyManager::AddCashMultiplier(e, -20);
    EXPECT_EQ(game::CurrencyManager::ApplyCashMultiplier(e, 10), 12);
    ChangeWorld(3);
    EXPECT_FLOAT_EQ(game::CurrencyManager::CashMultiplier(e), 1.0f);
}

TEST_F(Wallet, BadStoredAndExtremeAmountsStayInRange) {
    Boot();
    Prefs().SetInt("Currency_Cash", -500);
    // Only 7 below the largest value, so collecting 10 would overflow and must stop at the maximum
    // instead.
    Prefs().SetInt("Currency_Gem", std::numeric_limits<int32_t>::max() - 7);
    // Keeps the top-up out of the way, so the negative stored cash is seen to become 0 and not
    // 100. The log has to name the key that held the bad value.
    Prefs().SetInt("World_1CashCheck", 0);
    Enter();
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 0);
    EXPECT_TRUE(engine->State<eng::ServiceLog>().Contains("Currency_Cash"));
    EXPECT_EQ(W().GetAmount(ItemType::Gem), std::numeric_limits<int32_t>::max() - 7);

    W().CollectCurrency(ItemType::Gem, {0, 0, 0}, 10, "ShopFree");
    W().CollectCurrency(ItemType::Cash, {0, 0, 0}, -30, "Tip");
    Seconds(kMoveTime + 0.1f);
    EXPECT_EQ(W().GetAmount(ItemType::Gem), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(W().GetAmount(ItemType::Cash), 0);
    LevelLoad::CallSave(false);
    EXPECT_EQ(Prefs().GetInt("Currency_Gem"), std::numeric_limits<int32_t>::max());
}

} // namespace
