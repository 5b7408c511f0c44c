/*
 * Checks that QuitSignal turns the usual termination signals into a flag, and that a repeated
 * signal still ends the process. The state is shared by the whole process, so tests clear it and
 * uninstall the handlers, or work in a forked child.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/services/QuitSignal.h"

using namespace eng;

TEST(QuitSignal, InterruptAndTerminateSetTheFlagInsteadOfEndingTheProcess) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        QuitSignal::Clear();
        ASSERT_TRUE(QuitSignal::Install());
        EXPECT_FALSE(QuitSignal::Requested());
        raise(sig);
        EXPECT_TRUE(QuitSignal::Requested());
        EXPECT_EQ(QuitSignal::Signal(), sig);
        QuitSignal::Uninstall();
    }
    QuitSignal::Clear();
    QuitSignal::Request();
    EXPECT_TRUE(QuitSignal::Requested());
    // A quit requested by the program has no signal number, so 0 tells it from a real signal.
    EXPECT_EQ(QuitSignal::Signal(), 0);
    QuitSignal::Clear();
}

TEST(QuitSignal, ASecondSignalWhileTheFirstIsPendingEndsTheProcess) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!QuitSignal::Install()) _exit(2);
        QuitSignal::Request(); // a quit the program asked for itself does not count as the first signal
        raise(SIGTERM);
        if (QuitSignal::Signal() != SIGTERM) _exit(3);
        raise(SIGTERM);
        // Reached if the second signal did not end the child. The distinct exit codes tell the
        // parent which step went wrong.
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
