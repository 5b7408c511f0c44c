#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "app/support/ChildProgram.h"

using testsupport::ChildProgram;

namespace {

std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::path(RK_TEST_BINARY_DIR) / "program_tests" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

// A terminal's Ctrl-C, a service manager's SIGTERM and a closed terminal's SIGHUP all end a run
// the way quitting does: the game is told it quits, saves, and the program exits cleanly.
TEST(ProgramSignals, InterruptTerminateAndHangUpEndTheRunWithItsQuitSave) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const auto dir = FreshDir(std::string("signal_") + std::to_string(sig));
        ChildProgram run(testsupport::ProgramPath(),
                         {"--headless", "--seconds", "10000000", "--data-dir", (dir / "data").string()}, dir);
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.WaitForOutput("world entered")) << run.Stdout() << run.Stderr();
        run.Signal(sig);
        EXPECT_EQ(run.Wait(), 0) << run.Stdout() << run.Stderr();
        EXPECT_NE(run.Stdout().find("quit requested"), std::string::npos) << run.Stdout();
        EXPECT_NE(run.Stdout().find("saved"), std::string::npos) << run.Stdout();

        ChildProgram dump(testsupport::ProgramPath(), {"--dump-prefs", "--data-dir", (dir / "data").string()},
                          dir);
        ASSERT_EQ(dump.Wait(), 0) << dump.Stderr();
        EXPECT_NE(dump.Stdout().find("\"QuitTime_\""), std::string::npos) << dump.Stdout();
    }
}
