/*
 * Pins down the customer arithmetic with tables of inputs and results, without creating an engine.
 * The rules cover the wait before a buyer, the number of fish bought, the split of a rush and the
 * notes used to pay; NoteValue feeds PaymentNotes, so those two are also checked together. The
 * last two tests fix the text form of the saved record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "game/customers/CustomerManager.h"
#include "game/customers/CustomerRules.h"

namespace cr = game::customers;
using game::CustomerData;
using game::ItemType;

// The delay is base - perStand * available, with a negative available counted as 0: 8 - 1 * 5 = 3.
// The result itself is not held at zero, so 8 - 12 stays -4.
TEST(CustomerRules, SpawnDelayShrinksWithEveryUnpromisedFish) {
    struct Case {
        float base, perStand;
        int32_t available;
        float delay;
    } cases[] = {
        {8.0f, 1.0f, 5, 3.0f},                             // the low end of (8, 12) with 5 fish
        {12.0f, 1.0f, 5, 7.0f},                            // the high end
        {12.0f, 1.0f, 12, 0.0f},                           // at once
        {8.0f, 1.0f, 12, -4.0f},                           // negative: the next frame
        {10.0f, 0.5f, 0, 10.0f}, {10.0f, 1.0f, -3, 10.0f}, // more promised than held never lengthens the wait
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(cr::SpawnDelay(c.base, c.perStand, c.available), c.delay)
            << c.base << " " << c.available;
}

// The smaller of wish and available, but at least 0: a wish of 3 with 2 fish gives 2, and with -1
// gives 0.
TEST(CustomerRules, BuyCountIsTheWishCappedByUnpromisedFishAndNeverNegative) {
    struct Case {
        int32_t wish, available, count;
    } cases[] = {{3, 10, 3}, {3, 2, 2}, {1, 1, 1}, {2, 0, 0}, {3, -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(cr::BuyCount(c.wish, c.available), c.count) << c.wish << " of " << c.available;
}

// Buyers are the fraction of the available fish, capped at 70 percent of the total; the rest
// become watchers. For 22 customers and 10 fish at 0.7 that is 7 and 15. For 20 customers and 40
// fish the cap of 14 wins and leaves 6.
TEST(CustomerRules, RushSplitsBuyersByFishAndCapsThemAtSeventyPercent) {
    struct Case {
        int32_t total;
        float fraction;
        int32_t available, buyers, watchers;
    } cases[] = {
        {22, 0.7f, 10, 7, 15}, {22, 1.0f, 10, 10, 12}, {20, 1.0f, 40, 14, 6}, // cap floor(20 * 0.7)
        {24, 1.0f, 0, 0, 24},  {21, 0.9f, -4, 0, 21},                         // no fish: all watchers
    };
    for (const Case& c : cases) {
        const cr::RushSplit s = cr::SplitRush(c.total, c.fraction, c.available);
        EXPECT_EQ(s.buyers, c.buyers) << c.total << " " << c.fraction << " " << c.available;
        EXPECT_EQ(s.watchers, c.watchers) << c.total << " " << c.fraction << " " << c.available;
    }
}

// The divisor is level + 6, and an exact quotient is lowered by one: 300 / 2 = 150, 150 / 10 = 15,
// note 14. The result never drops below 1, and a count of 0 must also give 1.
TEST(CustomerRules, NotesAreTheLargestWholeNumberBelowPricePerFishOverLevelPlusSix) {
    struct Case {
        int32_t price, count, level, note;
    } cases[] = {
        {240, 3, 1, 11},                                // 80 / 7 = 11.43
        {70, 1, 1, 9},                                  // 70 / 7 = 10 exactly: one less
        {7, 1, 1, 1},                                   // 7 / 7 = 1 exactly would give 0: paying must end
        {5, 1, 1, 1},    {0, 0, 1, 1}, {300, 2, 4, 14}, // 150 / 10 = 15 exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(cr::NoteValue(c.price, c.count, c.level), c.note)
            << c.price << "/" << c.count << " L" << c.level;
}

// 240 paid in notes of 11 makes 21 notes worth 231 and a last one of 9, so 22 in all. The notes
// must add up to the price exactly, and a price of 0 gives none.
TEST(CustomerRules, PaymentIsWholeNotesThenTheRest) {
    const auto notes240 = cr::PaymentNotes(240, cr::NoteValue(240, 3, 1));
    ASSERT_EQ(notes240.size(), 22u);
    EXPECT_EQ(std::count(notes240.begin(), notes240.end(), 11), 21);
    EXPECT_EQ(notes240.back(), 9);
    EXPECT_EQ(cr::PaymentNotes(70, 9), (std::vector<int32_t>{9, 9, 9, 9, 9, 9, 9, 7}));
    EXPECT_EQ(cr::PaymentNotes(7, cr::NoteValue(7, 1, 1)), std::vector<int32_t>(7, 1));
    EXPECT_TRUE(cr::PaymentNotes(0, 11).empty());
    EXPECT_EQ(cr::PaymentNotes(5, 0), std::vector<int32_t>(5, 1)) << "a zero note value still ends";
}

// The type number is written out here, so renumbering ItemType fails this test. Records already
// saved hold that number and would otherwise read back as another kind.
TEST(CustomerRecord, WritesTheFixedShape) {
    CustomerData d;
    d.CashierCustomers.push_back({ItemType::ClownFish, 2, false});
    d.BuyerInWay = 1;
    d.WatcherCount = 3;
    EXPECT_EQ(d.ToJson(),
              R"({"CashierCustomers":[{"type":4,"Count":2,"IsVIP":false}],"BuyerInWay":1,"WatcherCount":3})");
    EXPECT_EQ(CustomerData{}.ToJson(), R"({"CashierCustomers":[],"BuyerInWay":0,"WatcherCount":0})");
}

TEST(CustomerRecord, ReadsBackWhatItWroteAndDamagedTextGivesNoCustomers) {
    CustomerData d;
    d.CashierCustomers = {{ItemType::ClownFish, 2, false}, {ItemType::Lobster, 3, true}};
    d.BuyerInWay = 2;
    d.WatcherCount = 3;
    std::vector<std::string> problems;
    const auto back = CustomerData::FromJson(d.ToJson(), &problems);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(problems.empty());
    // Comparing the two texts covers all members of the record at once.
    EXPECT_EQ(back->ToJson(), d.ToJson());
    for (const char* text : {"not json", "[1,2]", ""}) {
        // Cleared for each text, or a problem left from the previous one would satisfy the check
        // below.
        problems.clear();
        EXPECT_FALSE(CustomerData::FromJson(text, &problems).has_value()) << text;
        EXPECT_FALSE(problems.empty()) << text;
    }
}
