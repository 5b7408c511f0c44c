/*
 * Checks how the data folder path is chosen, how the folder is created, and how a lock on it turns
 * a second holder away. The path rules take both variables as plain arguments, while creation
 * reads the real environment, which a scoped helper changes and then puts back. The lock is
 * contended inside one process, from a forked child and after moves, to show that ownership
 * follows the live object.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/prefs/DataDir.h"
#include "tests/engine/prefs/TempDir.h"

using namespace eng;
using test::TempDir;

namespace {

const ProgramName kProgram{"reefkeeper", "Reefkeeper"};

// Sets one environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because setenv and unsetenv may
    // invalidate the pointer getenv returned. A null `value` unsets the variable for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the literals used here do.
    const char* name_;
    // Empty means the variable was unset before, which the destructor tells apart from set to an
    // empty string.
    std::optional<std::string> old_;
};

} // namespace

TEST(DataDir, FollowsXdgDataHomeThenHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/ana", "/data/reefkeeper"},
        {nullptr, "/home/ana", "/home/ana/.local/share/reefkeeper"},
        {"", "/home/ana", "/home/ana/.local/share/reefkeeper"},
        {"relative/dir", "/home/ana", "/home/ana/.local/share/reefkeeper"}, // not absolute: ignored
        {nullptr, "relative", ""},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataDirFor(c.xdg, c.home, "reefkeeper").string(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    // The folder is the program's to name; the engine holds no name of its own.
    EXPECT_EQ(DataDirFor("/data", "/home/ana", "othergame").string(), "/data/othergame");
}

TEST(DataDir, OpenCreatesTheFolderOrSaysWhyNot) {
    TempDir tmp;
    {
        // Nothing here has made `a` or `a/b`, so success needs the missing parents created as
        // well.
        ScopedEnv xdg("XDG_DATA_HOME", (tmp.path / "a/b").c_str());
        std::string error;
        auto dir = OpenDataDir(kProgram.id, error);
        ASSERT_TRUE(dir.has_value()) << error;
        EXPECT_EQ(*dir, tmp.path / "a/b/reefkeeper");
        EXPECT_TRUE(std::filesystem::is_directory(*dir));
    }
    {
        // A regular file in the parent's place makes creation fail even for root, which permission
        // bits would not stop.
        test::WriteAll(tmp.File("file"), "in the way");
        ScopedEnv xdg("XDG_DATA_HOME", tmp.File("file").c_str());
        std::string error;
        EXPECT_FALSE(OpenDataDir(kProgram.id, error).has_value());
        EXPECT_NE(error.find(tmp.File("file")), std::string::npos) << error;
    }
}

TEST(DataDirLock, ASecondHolderOnTheSameFolderIsTurnedAwayUntilTheFirstLetsGo) {
    TempDir tmp;
    std::optional<DataDirLock> first(std::in_place, tmp.path, kProgram);
    ASSERT_TRUE(first->Held()) << first->Message();
    {
        // A lock of its own open file, as a second process would take it.
        DataDirLock second(tmp.path, kProgram);
        EXPECT_EQ(second.GetStatus(), DataDirLock::Status::Busy);
        EXPECT_EQ(second.Message(), "another Reefkeeper is already running on " + tmp.path.string());
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit skips the child's copies of the parent's destructors and the test runner's exit path;
    // the answer travels back in the exit status.
    if (child == 0) _exit(DataDirLock(tmp.path, kProgram).GetStatus() == DataDirLock::Status::Busy ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process got the lock";

    DataDirLock moved = std::move(*first);
    first.reset(); // a moved-from lock releases nothing
    EXPECT_EQ(DataDirLock(tmp.path, kProgram).GetStatus(), DataDirLock::Status::Busy);
    { DataDirLock drop = std::move(moved); }
    EXPECT_TRUE(DataDirLock(tmp.path, kProgram).Held());
}

TEST(DataDirLock, MissingFolderFailsWithAReason) {
    TempDir tmp;
    DataDirLock lock(tmp.path / "absent", kProgram);
    EXPECT_EQ(lock.GetStatus(), DataDirLock::Status::Failed);
    EXPECT_NE(lock.Message().find("absent"), std::string::npos) << lock.Message();
}
