/*
 * Checks that RemoteConfig answers lookups from a loaded JSON object and falls back to the
 * caller's default for the rest. Loading problems are reported to ServiceLog, whereas a lookup
 * that falls back is silent. The last two tests cover readiness: Start begins a wait that advances
 * with engine frames, and the OnReady callbacks run when it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceLog.h"
#include "tests/engine/prefs/TempDir.h"

using namespace eng;

namespace {

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override { log.SetEcho(false); }
    Engine engine;
    RemoteConfig& config = engine.State<RemoteConfig>();
    ServiceLog& log = engine.State<ServiceLog>();
};

} // namespace

TEST_F(RemoteConfigTest, ValuesComeFromTheJsonAndEverythingElseFromTheDefault) {
    ASSERT_TRUE(config.LoadJsonText(R"({
        "I_CLOWNFISH_PRICE": 95, "Negative": -4, "Whole": 12.0, "Flag": true, "Off": false,
        "Above32": 3000000000, "Below32": -3000000000,
        "AboveUnsigned64": 100000000000000000000000, "Unsigned64": 18446744073709551615
    })"));
    const struct {
        const char* key;
        // The row for Below32 needs the LL suffix, since 2147483648 does not fit an int before the
        // minus is applied. The resulting constant does fit int32_t, so the braces accept it.
        int32_t expected;
    } ints[] = {
        {"I_CLOWNFISH_PRICE", 95},
        {"Negative", -4},
        {"Whole", 12},
        {"Above32", 2147483647}, // saturated, not wrapped to a negative price
        {"Below32", -2147483648LL},
        {"AboveUnsigned64", 2147483647},
        {"Unsigned64", 2147483647},
        {"Missing", 80},
        {"Flag", 80}, // a boolean read as an integer gives the default
    };
    // The default is 80, a number that no entry holds, so a result of 80 proves the fallback.
    for (const auto& c : ints)
        EXPECT_EQ(config.GetInt(c.key, 80), c.expected) << c.key;
    EXPECT_TRUE(config.GetBool("Flag", false));
    EXPECT_FALSE(config.GetBool("Off", true));
    EXPECT_TRUE(config.GetBool("I_CLOWNFISH_PRICE", true));
    EXPECT_TRUE(config.GetBool("Missing", true));
    EXPECT_TRUE(log.Lines().empty());
}

// The first three texts do not parse; the others are valid JSON whose root is not an object. All
// are refused before anything held is replaced, so Held stays 7.
TEST_F(RemoteConfigTest, MalformedTextSaysSoOnceAndKeepsTheValuesHeldBefore) {
    const char* documents[] = {"", "{", "{\"a\": 1,}", "[1, 2]", "42", "\"text\"", "null"};
    ASSERT_TRUE(config.LoadJsonText(R"({"Held": 7})"));
    for (const char* text : documents) {
        // Clears the report of the previous round, so that the count of one applies to this text
        // alone.
        log.Clear();
        EXPECT_FALSE(config.LoadJsonText(text, "remote.json")) << text;
        EXPECT_EQ(config.GetInt("Held", 0), 7) << text;
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_NE(log.Lines()[0].find("remote.json"), std::string::npos) << log.Lines()[0];
    }
}

TEST_F(RemoteConfigTest, EntriesOfAnotherTypeUseTheirDefaultsAndTheRestLoads) {
    log.Clear();
    // False here means that some entries were passed over, not that nothing was loaded: Good is
    // available afterwards. The five others share a single report. A whole number written as 12.0
    // is accepted, but 1.5 is not.
    EXPECT_FALSE(config.LoadJsonText(
        R"({"Good": 5, "Text": "5", "Fraction": 1.5, "Nothing": null, "List": [1], "Object": {"a": 1}})"));
    EXPECT_EQ(config.GetInt("Good", 0), 5);
    for (const char* key : {"Text", "Fraction", "Nothing", "List", "Object"})
        EXPECT_EQ(config.GetInt(key, -1), -1) << key;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("5 entries"), std::string::npos) << log.Lines()[0];
}

TEST_F(RemoteConfigTest, FileIsOptionalButAnUnreadableOneIsReported) {
    test::TempDir dir;
    // An absent file returns false without a report, so a caller cannot take false alone as a sign
    // of trouble.
    EXPECT_FALSE(config.LoadFile(dir.File("absent.json")));
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_FALSE(config.LoadFile(dir.path.string())); // a directory
    EXPECT_EQ(log.Lines().size(), 1u);

    test::WriteAll(dir.File("remote.json"), R"({"I_TUTORIALGEMS": 5})");
    EXPECT_TRUE(config.LoadFile(dir.File("remote.json")));
    EXPECT_EQ(config.GetInt("I_TUTORIALGEMS", 2), 5);
}

TEST_F(RemoteConfigTest, InitialisedAfterTheDelayInUnscaledTimeWithEachCallbackRunOnce) {
    engine.GetTime().scale = 0.0f; // a paused game still counts the wait
    std::vector<std::string> calls;
    config.OnReady([&] {
        calls.push_back("first");
        // Registered while the callbacks are being run, when the config already counts as ready.
        // It therefore runs on the spot, ahead of \"second\", which was registered earlier.
        config.OnReady([&] { calls.push_back("added while ready"); });
    });
    config.OnReady([&] { calls.push_back("second"); });
    engine.Step(0.5f); // nothing counts before Start
    EXPECT_FALSE(config.IsInitialised());

    config.Start(1.0f);
    // Had this replaced the first delay, the config would be ready at the next step and the loop
    // below would fail.
    config.Start(0.0f); // a second start changes nothing
    for (int i = 0; i < 3; ++i) {
        engine.Step(0.25f);
        EXPECT_FALSE(config.IsInitialised()) << "frame " << i;
    }
    EXPECT_TRUE(calls.empty());
    // The fourth step brings the sum to 4 x 0.25 = 1.0, the full delay. The half second stepped
    // before Start is not part of it.
    engine.Step(0.25f);
    EXPECT_TRUE(config.IsInitialised());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added while ready", "second"}));

    // Once ready, OnReady calls back before it returns, so no frame is needed in between.
    config.OnReady([&] { calls.push_back("late"); });
    EXPECT_EQ(calls.back(), "late");
    engine.Run(10, 0.25f);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(RemoteConfigTest, ZeroDelayBecomesReadyAtTheNextFrameNotInsideStart) {
    bool ran = false;
    config.OnReady([&] { ran = true; });
    // A negative delay acts like zero. The callback still waits for a frame, so code after Start
    // can rely on it not having run yet.
    config.Start(-3.0f);
    EXPECT_FALSE(config.IsInitialised());
    EXPECT_FALSE(ran);
    engine.Step(1 / 60.f);
    EXPECT_TRUE(config.IsInitialised());
    EXPECT_TRUE(ran);
}
