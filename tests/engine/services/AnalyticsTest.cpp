/*
 * Checks that Analytics keeps each accepted event in a bounded list in memory and, once a log file
 * is set, also appends it there as one line of JSON. Refused events and unusable log paths go to
 * ServiceLog instead, so tests count its lines. Events take their frame and time from the engine,
 * which is why the tests step it between calls. SetLogFile has to come before the events that are
 * expected in the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServiceLog.h"
#include "tests/engine/prefs/TempDir.h"

using namespace eng;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { log.SetEcho(false); }
    // Opens the file afresh on each call while the service is still using it, so a line has to
    // reach the file during the event call, not at shutdown. An empty file gives an empty list.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream in(test::ReadAll(file));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // The order matters: the references are taken from the engine, and the file path is built from
    // `dir`, so both sources must be constructed first.
    Engine engine;
    Analytics& analytics = engine.State<Analytics>();
    ServiceLog& log = engine.State<ServiceLog>();
    test::TempDir dir;
    std::string file = dir.File("analytics.jsonl");
};

} // namespace

TEST_F(AnalyticsTest, EveryEventIsRecordedAndAppendedAsOneJsonLine) {
    // A line from an earlier session. It has to be the first line at the end, which shows that the
    // log is extended and not truncated.
    test::WriteAll(file, "{\"earlier\":true}\n");
    ASSERT_TRUE(analytics.SetLogFile(file));
    analytics.DesignEvent("RetentionDay:0"); // before initialisation: kept, and marked
    analytics.Initialise();
    // Four steps of 0.25 s make frame 4 and time 1.0. A quarter is exact in binary, so the sum can
    // be compared as text in the JSON line.
    engine.Run(4, 0.25f);
    analytics.DesignEvent("Money_Spent:2:Upgrade_Speed", 150.0f);
    // Withdrawn consent does not stop the recording; the events that follow carry consent false.
    analytics.SetConsent(false);
    // The second level contains a colon itself. The joined name becomes Ad:Rewarded:DoubleIncome,
    // from which the split cannot be recovered, but the levels array in the file keeps the two
    // parts. A score of 0 is a real score, unlike the omitted one in the next call.
    analytics.ProgressionEvent(ProgressionStatus::Complete, {"Ad", "Rewarded:DoubleIncome"}, 0);
    analytics.ProgressionEvent(ProgressionStatus::Start, {"World", "2", "Dock"});

    const auto& events = analytics.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FALSE(events[0].initialised);
    EXPECT_FALSE(events[0].value.has_value());
    EXPECT_EQ(events[1].value, 150.0f);
    EXPECT_EQ(events[1].frame, 4u);
    EXPECT_DOUBLE_EQ(events[1].time, 1.0);
    EXPECT_EQ(events[2].name, "Ad:Rewarded:DoubleIncome");
    EXPECT_EQ(events[2].status, ProgressionStatus::Complete);
    EXPECT_EQ(events[2].score, 0);
    EXPECT_FALSE(events[3].score.has_value());

    // Whole lines are compared, so the order of the keys counts as well. An event without a value
    // or score leaves the key out instead of writing null.
    const std::vector<std::string> expected = {
        R"({"earlier":true})",
        R"({"frame":0,"time":0.0,"type":"design","name":"RetentionDay:0","initialised":false,"consent":true})",
        R"({"frame":4,"time":1.0,"type":"design","name":"Money_Spent:2:Upgrade_Speed","value":150.0,)"
        R"("initialised":true,"consent":true})",
        R"({"frame":4,"time":1.0,"type":"progression","status":"Complete","levels":["Ad","Rewarded:DoubleIncome"],)"
        R"("score":0,"initialised":true,"consent":false})",
        R"({"frame":4,"time":1.0,"type":"progression","status":"Start","levels":["World","2","Dock"],)"
        R"("initialised":true,"consent":false})",
    };
    EXPECT_EQ(LogLines(), expected);
}

// An empty name, no levels, four levels where three is the most accepted, and an empty level among
// good ones. Each is refused whole, with one report and no trace in memory or in the file.
TEST_F(AnalyticsTest, MalformedEventsAreRefusedAndReported) {
    ASSERT_TRUE(analytics.SetLogFile(file));
    analytics.DesignEvent("");
    analytics.ProgressionEvent(ProgressionStatus::Start, {}, 0);
    analytics.ProgressionEvent(ProgressionStatus::Start, {"a", "b", "c", "d"}, 0);
    analytics.ProgressionEvent(ProgressionStatus::Fail, {"Ad", ""}, 0);
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(log.Lines().size(), 4u);
}

// The game sends some progression events with status Undefined; the service takes them.
TEST_F(AnalyticsTest, ProgressionEventsWithStatusUndefinedAreTaken) {
    ASSERT_TRUE(analytics.SetLogFile(file));
    analytics.ProgressionEvent(ProgressionStatus::Undefined, {"Ad"}, 0);
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0].status, ProgressionStatus::Undefined);
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find(R"("status":"Undefined")"), std::string::npos) << LogLines()[0];
    EXPECT_TRUE(log.Lines().empty());
}

// The parent folder does not exist, so the log cannot be opened. That costs one report, and
// recording goes on without the file.
TEST_F(AnalyticsTest, WithoutAWritableLogEventsStayInMemory) {
    EXPECT_FALSE(analytics.SetLogFile(dir.File("missing/analytics.jsonl")));
    EXPECT_EQ(log.Lines().size(), 1u);
    analytics.DesignEvent("Tip_Collect", 0.0f);
    analytics.DesignEvent("Bad_Value", std::numeric_limits<float>::infinity());
    ASSERT_EQ(analytics.Events().size(), 2u);
    // JSON has no infinity; the line still parses.
    const auto j = nlohmann::json::parse(Analytics::ToJsonLine(analytics.Events()[1]));
    // The key stays in the line with null, which tells an unwritable number from an event that had
    // no value.
    EXPECT_TRUE(j["value"].is_null());
}

TEST_F(AnalyticsTest, ALogPathThatIsNotARegularFileIsSkippedNotOpened) {
    // A pipe with no reader would block the open; the alarm ends a run that hangs there.
    alarm(30);
    const struct {
        const char* name;
        // Returns nothing because ASSERT_EQ needs a void function. A failed assert leaves the
        // maker alone, not the test around it.
        std::function<void(const std::string&)> make;
    } things[] = {
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p); }},
        {"a link to a pipe",
         [this](const std::string& p) {
             // The link must be judged by what it leads to; the link itself is no pipe.
             ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
             std::filesystem::create_symlink(dir.File("pipe"), p);
         }},
    };
    for (const auto& thing : things) {
        SCOPED_TRACE(thing.name);
        // The distance between the element's address and the array's start is its index, giving
        // log-0, log-1 and log-2. This depends on looping by reference; a copy would have an
        // unrelated address.
        const std::string path = dir.File(std::string("log-") + std::to_string(&thing - things));
        thing.make(path);
        const size_t reported = log.Lines().size();
        EXPECT_FALSE(analytics.SetLogFile(path));
        ASSERT_EQ(log.Lines().size(), reported + 1);
        EXPECT_NE(log.Lines().back().find("not a regular file"), std::string::npos) << log.Lines().back();
        analytics.DesignEvent("Tip_Collect", 0.0f);
        EXPECT_FALSE(analytics.Events().empty()) << "events are still recorded in memory";
        std::filesystem::remove(dir.File("pipe"));
    }
    // Cancels the timer, which would otherwise end the process during a later test.
    alarm(0);
}

// With room for three, five events leave numbers 2, 3 and 4 in memory. A reader that would go on
// at number 1 has missed one event, while the file holds all five lines.
TEST_F(AnalyticsTest, MemoryKeepsTheRecentEventsAndTheLogFileKeepsThemAll) {
    ASSERT_TRUE(analytics.SetLogFile(file));
    analytics.SetKeptEvents(3);
    for (int i = 0; i < 5; ++i)
        analytics.DesignEvent("Cash_Picked:" + std::to_string(i), 10.0f);
    const auto& events = analytics.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.front().name, "Cash_Picked:2");
    EXPECT_EQ(events.Total(), 5u);
    EXPECT_EQ(events.MissedSince(1), 1u);
    EXPECT_EQ(LogLines().size(), 5u);
    // Clearing forgets what is kept but not the count, so a reader that had read everything
    // reads the next event and no other.
    const uint64_t read = events.Total();
    analytics.ClearEvents();
    analytics.DesignEvent("Money_Spent:1:Tank", 40.0f);
    // `read` is 5, and the event added after clearing gets number 5, so the reader sees it and
    // nothing else.
    const auto since = events.Since(read);
    ASSERT_EQ(std::distance(since.begin(), since.end()), 1);
    EXPECT_EQ(since.begin()->name, "Money_Spent:1:Tank");
    EXPECT_EQ(events.MissedSince(read), 0u);
}
