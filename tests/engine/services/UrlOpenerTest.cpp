/*
 * Checks which addresses UrlOpener accepts and how it hands them to an external program. Open()
 * returns whether the address went through, while refusals and failing openers leave lines in the
 * engine's ServiceLog. With system opening on, the address goes to a child process, so a test
 * calls WaitForOpeners() before it looks at what the child wrote or how it ended.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/UrlOpener.h"
#include "tests/engine/prefs/TempDir.h"

using namespace eng;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { log.SetEcho(false); }
    // An opener that writes the one argument it got, byte for byte, next to itself.
    std::string MakeRecordingOpener() {
        const std::string script = dir.File("opener");
        test::WriteAll(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + dir.File("got") + "'\n");
        chmod(script.c_str(), 0755);
        return script;
    }
    Engine engine;
    // Both references are fetched from engine, so engine has to stay declared above them: members
    // are built in declaration order.
    UrlOpener& opener = engine.State<UrlOpener>();
    ServiceLog& log = engine.State<ServiceLog>();
    test::TempDir dir;
};

} // namespace

TEST_F(UrlOpenerTest, OnlyHttpsAndStoreAddressesWithAHostAndNoWhitespaceOrControlsAreAccepted) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://example.com/app?id=reef&x=1#top", true},
        {"https://example.com", true},
        {"https://b\xc3\xbc\x63her.example/", true}, // non-ASCII text is not a control character
        {"market://details?id=reef.keeper", true},
        {"itms-apps://apps.example.com/app/id1", true},
        {"market://", false},
        {"MARKET://details?id=a", false},
        {"market://details?id=a b", false},
        {"http://example.com", false},
        {"HTTPS://example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://?q", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\tx", false},
        {"https://example.com/\nx", false},
        {"https://example.com/\x7f", false},
        {"-https://example.com", false},
    };
    size_t refused = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(opener.Open(c.url), c.accepted) << '"' << c.url << '"';
        // A bool adds as 0 or 1; with 5 accepted and 18 refused rows this ends at 18.
        refused += !c.accepted;
    }
    EXPECT_EQ(opener.Opened().size(), std::size(cases) - refused);
    EXPECT_EQ(opener.Refused().size(), refused);
    EXPECT_EQ(log.Lines().size(), refused);
    EXPECT_TRUE(log.Contains(R"(refused "https://example.com/\x0ax")")) << "control characters are escaped";
    EXPECT_EQ(opener.RunningOpeners(), 0u) << "system opening is off by default";
}

TEST_F(UrlOpenerTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    opener.SetSystemOpening(true, MakeRecordingOpener());
    // Through a shell this would run touch, split at the ';' and glob the '*'.
    const std::string url = "https://example.com/$(touch${IFS}" + dir.File("pwned") + ")`id`;&|*'\"";
    ASSERT_TRUE(opener.Open(url));
    // The child runs on its own, so without this wait the file could still be absent or half
    // written.
    opener.WaitForOpeners();
    EXPECT_EQ(test::ReadAll(dir.File("got")), "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(dir.File("pwned")));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(UrlOpenerTest, AnOpenerThatCannotStartOrFailsIsReported) {
    // There is no file at this path, so the start itself fails and Open() can already answer
    // false.
    opener.SetSystemOpening(true, dir.File("no-such-opener"));
    EXPECT_FALSE(opener.Open("https://example.com/a"));
    EXPECT_TRUE(log.Contains("cannot start"));

    test::WriteAll(dir.File("failing"), "#!/bin/sh\nexit 3\n");
    chmod(dir.File("failing").c_str(), 0755);
    opener.SetSystemOpening(true, dir.File("failing"));
    // Still true, because the program did start; its exit status 3 reaches the log after the wait.
    EXPECT_TRUE(opener.Open("https://example.com/b"));
    opener.WaitForOpeners();
    EXPECT_TRUE(log.Contains("exited with status 3")) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(opener.RunningOpeners(), 0u);
}
