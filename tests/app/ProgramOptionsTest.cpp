/*
 * Passes argument lists to ParseOptions and checks that each yields either the parsed options or
 * an error of one printable line. The tables pair an input with its expected outcome, so a new
 * rule usually means a new row. The last test covers the escaping function on its own, including
 * the byte sequences it must not let through. Nothing here starts the program or touches the disk.
 */
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Printable.h"

using app::ParseOptions;

TEST(ProgramOptions, ReadsEveryOption) {
    // The list holds the arguments alone, without the program's name in front.
    auto r = ParseOptions({"--headless", "--seconds", "30", "--seed", "7", "--data-dir", "/tmp/x",
                           "--remote-config", "rc.json", "--dump-prefs", "--screenshot", "a.png", "--frames",
                           "5", "--size", "640x360"});
    // This is fatal on failure because the options are dereferenced next.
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
    // Covers a missing value, text that is no number, values out of range, a malformed size and an
    // unknown option.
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

TEST(ProgramOptions, NumbersArePlainDecimalsInASaneRange) {
    // A number is digits, for seconds and frame time with an optional point that has digits on
    // both sides; signs, spaces, exponents and hex are refused. The rows sit on both sides of the
    // limits: seconds up to 10000000, frame time from 0.004 to 0.1 inclusive, and a seed up to
    // 18446744073709551615, which is 2^64 - 1, so one more would overflow.
    const struct {
        std::vector<std::string> args;
        bool accepted;
    } cases[] = {
        {{"--seconds", "30"}, true},
        {{"--seconds", "0.5"}, true},
        {{"--seconds", "007"}, true},
        {{"--seconds", "0.01"}, true},
        {{"--seconds", "10000000"}, true},
        {{"--seconds", "1e-320"}, false}, // an exponent: would play no frame at all
        {{"--seconds", "1e3"}, false},
        {{"--seconds", "0x10"}, false},
        {{"--seconds", "0x1p4"}, false},
        {{"--seconds", " 5"}, false},
        {{"--seconds", "5 "}, false},
        {{"--seconds", "\t5"}, false},
        {{"--seconds", "+5"}, false},
        {{"--seconds", "inf"}, false},
        {{"--seconds", ".5"}, false},
        {{"--seconds", "5."}, false},
        {{"--seconds", "1,5"}, false},
        {{"--seconds", "1..2"}, false},
        {{"--seconds", ""}, false},
        {{"--seconds", "0"}, false},
        {{"--seconds", "0.001"}, false}, // less than a frame
        {{"--seconds", "10000000.5"}, false},
        {{"--frames", "5"}, true},
        {{"--frames", " 5"}, false},
        {{"--frames", "+5"}, false},
        {{"--frames", "0x10"}, false},
        {{"--frames", "100001"}, false},
        {{"--seed", "18446744073709551615"}, true},
        {{"--seed", "18446744073709551616"}, false},
        {{"--seed", "1e3"}, false},
        {{"--seed", " 1"}, false},
        {{"--size", "64x64"}, true},
        {{"--size", " 64x64"}, false},
        {{"--size", "64x+64"}, false},
        {{"--size", "0x40x64"}, false},
        {{"--shadows", "off"}, true},
        {{"--shadows", "maybe"}, false},
        {{"--frame-time", "0.05"}, true},
        {{"--frame-time", "0.004"}, true},
        {{"--frame-time", "0.1"}, true},
        {{"--frame-time", "0.003"}, false},
        {{"--frame-time", "0.11"}, false},
        {{"--frame-time", "0"}, false},
        {{"--frame-time", "1/60"}, false},
    };
    for (const auto& c : cases) {
        const auto r = ParseOptions(c.args);
        // The message reads args[1], so each row of this table needs an option and a value.
        EXPECT_EQ(r.options.has_value(), c.accepted) << c.args[0] << " '" << c.args[1] << "': " << r.error;
    }
    // Being accepted is not enough: the parsed values must also arrive in the right fields.
    const auto r = ParseOptions({"--seconds", "0.25", "--shadows", "off", "--frame-time", "0.05"});
    ASSERT_TRUE(r.options);
    EXPECT_DOUBLE_EQ(r.options->seconds, 0.25);
    EXPECT_DOUBLE_EQ(r.options->frameTime, 0.05);
    EXPECT_EQ(r.options->shadows, false);
}

TEST(ProgramOptions, MessagesEchoWhatWasGivenEscaped) {
    // The arguments hold raw control bytes, and the expected texts hold their visible escapes. A
    // backslash is doubled, so that a typed backslash followed by n cannot be mistaken for an
    // escaped newline.
    const struct {
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {
        {{"--bogus\n\x1b[31mred"}, "'--bogus\\n\\x1b[31mred'"},
        {{"--seconds", "1\r\n"}, "(got '1\\r\\n')"},
        {{"--frames", "\x07\x7f"}, "(got '\\x07\\x7f')"},
        {{"--size", "back\\slash"}, "(got 'back\\\\slash')"},
    };
    for (const auto& c : cases) {
        const auto r = ParseOptions(c.args);
        ASSERT_FALSE(r.options);
        EXPECT_NE(r.error.find(c.shown), std::string::npos) << r.error;
        // The cast matters where char is signed: bytes above 0x7F would be negative and fail. The
        // byte 0x7F passes this bound, so its own table row checks it.
        for (const char ch : r.error)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << r.error;
    }
}

TEST(Printable, KeepsTextAndEscapesControlsAndBrokenUtf8) {
    // One input is split into two literals because a hex escape takes as many hex digits as follow
    // it: the 2 would otherwise become part of \x9b. A valid multi-byte character passes whole,
    // while in a broken sequence each byte is escaped separately.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text/path.png", "plain text/path.png"},
        {"a\tb\nc", "a\\tb\\nc"},
        {"zo\xc3\xab \xe2\x82\xac", "zo\xc3\xab \xe2\x82\xac"}, // UTF-8 letters and signs pass
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"}, // C1 control: a terminal's CSI
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},  // a sequence cut short
        {"\xc0\xaf", "\\xc0\\xaf"},          // an overlong slash
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"}, // a surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::Printable(c.in), c.out);
}
