/*
 * Checks RecentList, which keeps the newest entries up to a capacity and gives each a running
 * number that is never reused. Readers remember the number they want next and ask what came since
 * and what they missed. The last test checks that the service records built on such caps stay
 * within them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/Haptics.h"
#include "engine/services/RecentList.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceLog.h"

using namespace eng;

namespace {

std::vector<int> Kept(const RecentList<int>& list) {
    return {list.begin(), list.end()};
}

// `from` is the number of the first entry the reader has not seen yet, not the last one it has.
std::vector<int> Since(const RecentList<int>& list, uint64_t from) {
    const auto range = list.Since(from);
    return {range.begin(), range.end()};
}

} // namespace

TEST(RecentList, KeepsTheNewestAndNumbersEveryEntryForGood) {
    RecentList<int> list(3);
    for (int i = 0; i < 5; ++i)
        list.Push(i * 10);
    EXPECT_EQ(Kept(list), (std::vector<int>{20, 30, 40}));
    EXPECT_EQ(list.Total(), 5u);
    EXPECT_EQ(list.FirstNumber(), 2u);
    EXPECT_EQ(list.front(), 20);
    EXPECT_EQ(list[2], 40);

    // A reader that stopped at a running number: what came since, and what it can no longer see.
    struct Case {
        uint64_t from;
        std::vector<int> since;
        uint64_t missed;
    };
    // Numbers 2, 3 and 4 are still held. Starting at 0 misses entries 0 and 1; starting at 5, the
    // total, finds nothing new. A number beyond the total, such as 9, gives an empty range and no
    // misses.
    for (const Case& c : {Case{0, {20, 30, 40}, 2}, Case{1, {20, 30, 40}, 1}, Case{2, {20, 30, 40}, 0},
                          Case{4, {40}, 0}, Case{5, {}, 0}, Case{9, {}, 0}}) {
        EXPECT_EQ(Since(list, c.from), c.since) << "from " << c.from;
        EXPECT_EQ(list.MissedSince(c.from), c.missed) << "from " << c.from;
    }
}

TEST(RecentList, ClearingAndShrinkingForgetEntriesButNotTheirNumbers) {
    RecentList<int> list(4);
    for (int i = 0; i < 4; ++i)
        list.Push(i);
    // Shrinking drops the oldest entries at once, without waiting for the next push.
    list.SetCapacity(2);
    EXPECT_EQ(Kept(list), (std::vector<int>{2, 3}));
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.Total(), 4u);
    list.Push(4);
    // Four numbers were given out before the clear, so this entry is number 4. A reader at 3 gets
    // it but has lost number 3.
    EXPECT_EQ(Since(list, 3), (std::vector<int>{4}));
    EXPECT_EQ(list.MissedSince(4), 0u);
    EXPECT_EQ(list.MissedSince(3), 1u) << "the entry numbered 3 was cleared before it was read";
    // A capacity of zero is raised to one, so the entry just pushed can always be read back.
    list.SetCapacity(0);
    EXPECT_EQ(list.Capacity(), 1u);
    list.Push(5);
    EXPECT_EQ(Kept(list), (std::vector<int>{5}));
}

// A game that runs for hours pulses, reads its tunables and reports messages without end: each
// record keeps its most recent entries only, oldest dropped first.
TEST(RecentList, TheDeviceAndPublisherRecordsStayWithinTheirCaps) {
    Engine engine;
    auto& log = engine.State<ServiceLog>();
    log.SetEcho(false);
    auto& haptics = engine.State<Haptics>();
    auto& remote = engine.State<RemoteConfig>();
    const size_t extra = 10;
    // Lengths start at 1 because a pulse of zero would be refused. After ten more than the cap,
    // the pulses 1 to 10 are gone and 11 is the oldest.
    for (size_t i = 0; i < Haptics::kKeptPulses + extra; ++i)
        haptics.Pulse(static_cast<int>(i + 1));
    for (size_t i = 0; i < RemoteConfig::kKeptLookups + extra; ++i)
        remote.GetInt("I_" + std::to_string(i), 0);
    for (size_t i = 0; i < ServiceLog::kKeptLines + extra; ++i)
        log.Report("test", "line " + std::to_string(i));

    ASSERT_EQ(haptics.Pulses().size(), Haptics::kKeptPulses);
    EXPECT_EQ(haptics.Pulses().front().milliseconds, static_cast<int>(extra + 1));
    EXPECT_EQ(haptics.Pulses().Total(), Haptics::kKeptPulses + extra);
    ASSERT_EQ(remote.Lookups().size(), RemoteConfig::kKeptLookups);
    EXPECT_EQ(remote.Lookups().back(), "I_" + std::to_string(RemoteConfig::kKeptLookups + extra - 1));
    ASSERT_EQ(log.Lines().size(), ServiceLog::kKeptLines);
    EXPECT_EQ(log.Lines().front(), "test: line " + std::to_string(extra));
    EXPECT_TRUE(log.Contains("line " + std::to_string(ServiceLog::kKeptLines + extra - 1)));
    // Numbers are written without leading zeros, so no later line can contain this text by chance.
    EXPECT_FALSE(log.Contains("line 0"));
}
