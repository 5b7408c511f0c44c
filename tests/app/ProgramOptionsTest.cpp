#include <gtest/gtest.h>

#include "app/Options.h"

using app::ParseOptions;

TEST(ProgramOptions, ReadsEveryOption) {
    auto r = ParseOptions({"--headless", "--seconds", "30", "--seed", "7", "--data-dir", "/tmp/x",
                           "--remote-config", "rc.json", "--dump-prefs", "--screenshot", "a.png", "--frames",
                           "5", "--size", "640x360"});
    ASSERT_TRUE(r.options) << r.error;
    const auto& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.seconds, 30.0);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.remoteConfig, "rc.json");
    EXPECT_TRUE(o.dumpPrefs);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
}

TEST(ProgramOptions, BadArgumentsGiveOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds"},       {"--seconds", "abc"}, {"--seconds", "-1"}, {"--seconds", "nan"},
        {"--seed", "-3"},    {"--seed", "1.5"},    {"--frames", "0"},   {"--size", "100"},
        {"--size", "10x10"}, {"--data-dir"},       {"--bogus"},         {"--size", "100x"},
    };
    for (const auto& args : bad) {
        auto r = ParseOptions(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}
