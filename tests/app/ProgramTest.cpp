// The reefkeeper program run as a child process: its exit statuses for each cause, and the store's
// recovery surviving `kill -9` at any point.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Identity.h"
#include "app/support/ChildProgram.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "tests/engine/prefs/TempDir.h"

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

namespace {

// The user ID that Linux systems commonly give to the unprivileged user nobody.
constexpr uid_t kNobody = 65534;

// What a finished run left behind. The status keeps its -1 when waiting for the process did not
// succeed.
struct Finished {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

// A running copy of the program with its output sent to two files in the scratch folder.
// Destroying the object does not end or reap the process, so each user calls Wait once.
class Child {
public:
    // Starts the program with `args`; as `uid` (and its group) when one is given. Everything is
    // built before the fork, so the child only makes calls that are safe in a copy of a process.
    Child(const std::vector<std::string>& args, const fs::path& scratch, std::optional<uid_t> uid = {})
        : out_(scratch / "out.txt"), err_(scratch / "err.txt") {
        // Owns the strings that envp points into. It must be complete before the pointers are
        // taken, because a growing vector moves its strings.
        std::vector<std::string> envText;
        // The names include the equals sign, so DISPLAY= does not match a longer variable name.
        // The two display variables are dropped without a replacement, which keeps the child away
        // from a real screen.
        const char* replaced[] = {"SDL_AUDIODRIVER=", "SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY="};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // rfind with position 0 is a starts-with test: it can match only at the beginning of
            // the entry.
            if (std::none_of(std::begin(replaced), std::end(replaced),
                             [&](const char* name) { return entry.rfind(name, 0) == 0; }))
                envText.push_back(entry);
        }
        // Added after the inherited values were filtered out, so each variable occurs once.
        envText.emplace_back("SDL_AUDIODRIVER=dummy");
        envText.emplace_back("SDL_VIDEODRIVER=offscreen");
        std::vector<char*> envp;
        for (std::string& e : envText)
            envp.push_back(e.data());
        // execve finds the end of both arrays by this null pointer.
        envp.push_back(nullptr);
        // By convention the first argument is the program's own path; it also serves as the path
        // to execute.
        std::vector<std::string> argText{testsupport::ProgramPath().string()};
        argText.insert(argText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argText)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outPath = out_.string(), errPath = err_.string();
        pid_ = fork();
        // The parent returns here; what follows runs in the child.
        if (pid_ != 0) return;
        const int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // 120, 121 and 122 tell a failed redirection, a failed change of user and a failed start
        // apart from the program's own statuses. _exit is used so that the child does not run the
        // exit handlers or flush the buffers it copied from the test process.
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(120);
        // The group has to change first: after setuid the process no longer has the right to
        // change it.
        if (uid && (::setgid(*uid) != 0 || ::setuid(*uid) != 0)) _exit(121);
        ::execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed, since a successful call does not return.
        _exit(122);
    }
    pid_t Pid() const { return pid_; }
    void Kill() const { ::kill(pid_, SIGKILL); }
    Finished Wait() const {
        int raw = 0;
        Finished f;
        // A normal exit gives its own status; a process ended by SIGKILL, signal 9, gives 128 + 9
        // = 137.
        if (waitpid(pid_, &raw, 0) == pid_)
            f.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        // Read after the process has ended, so the program's output is complete.
        f.out = ReadAll(out_.string());
        f.err = ReadAll(err_.string());
        return f;
    }

private:
    pid_t pid_ = -1;
    fs::path out_, err_;
};

Finished RunProgram(const std::vector<std::string>& args, const fs::path& scratch,
                    std::optional<uid_t> uid = {}) {
    // Runs to the end before returning. The next run with the same scratch folder truncates both
    // output files, so callers rely on the copies in Finished.
    return Child(args, scratch, uid).Wait();
}

// Long enough for the loader to show world 1.
std::vector<std::string> Play(const fs::path& data, const char* seconds = "0.8") {
    return {"--headless", "--seconds", seconds, "--data-dir", data.string()};
}

// Puts values straight into the store file that the program uses. Call it only between runs; the
// store object closes when the function returns.
void StoreKeys(const fs::path& data, const std::map<std::string, int32_t>& values) {
    eng::SqlitePrefs p((data / "prefs.db").string(), {[](const std::string&) {}, {}});
    for (const auto& [key, value] : values)
        p.SetInt(key, value);
    // A fatal assertion leaves only this helper: the calling test is marked as failed but goes on.
    ASSERT_TRUE(p.Save());
}

// Everything in a folder tree by relative path: regular files with their bytes, others empty.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // A sorted map, so two snapshots compare equal whatever order the directory was listed in.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out[fs::relative(e.path(), root).string()] = e.is_regular_file() ? ReadAll(e.path().string()) : "";
    return out;
}

// Only root can switch a child to another user ID.
bool CanDropPrivileges() {
    return ::geteuid() == 0;
}

} // namespace

TEST(ProgramExit, HelpListsEveryStatus) {
    TempDir dir;
    const Finished f = RunProgram({"--help"}, dir.path);
    EXPECT_EQ(f.status, 0);
    // The spaces on both sides keep a digit from matching inside a longer number.
    for (const char* line : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  "})
        EXPECT_NE(f.out.find(line), std::string::npos) << line << " missing from:\n" << f.out;
}

// One cause each, with its own status and a message that names it.
TEST(ProgramExit, EachCauseHasItsOwnStatusAndMessage) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);

    // A bad command line is refused with status 2.
    EXPECT_EQ(RunProgram({"--no-such-option"}, dir.path).status, 2);

    {
        // The test process holds the lock itself, so the child finds the folder in use. The lock
        // is released at the end of the block, before later runs use the same folder.
        eng::DataDirLock held(data, app::ThisProgram());
        ASSERT_TRUE(held.Held());
        const Finished f = RunProgram(Play(data), dir.path);
        EXPECT_EQ(f.status, 3) << f.err;
        EXPECT_NE(f.err.find("already running"), std::string::npos) << f.err;
    }

    WriteAll((dir.path / "a-file").string(), "not a folder");
    // A plain file stands where the data folder should be, so the folder cannot be used.
    Finished f = RunProgram(Play(dir.path / "a-file"), dir.path);
    EXPECT_EQ(f.status, 4) << f.err;

    // A damaged store: the dump reports it and leaves it exactly as it is.
    WriteAll((data / "prefs.db").string(), "damaged store");
    // The log gets recognisable text too, so moving, changing or deleting it would also show in
    // the comparison.
    WriteAll((data / "prefs.db-wal").string(), "its log");
    auto before = Tree(data);
    // The lock file is left out of both snapshots, because taking the lock may create or touch it.
    // Erasing a name that is not in the map does nothing.
    before.erase("reefkeeper.lock");
    f = RunProgram({"--dump-prefs", "--data-dir", data.string()}, dir.path);
    EXPECT_EQ(f.status, 5) << f.err;
    EXPECT_NE(f.err.find("cannot be read"), std::string::npos) << f.err;
    // The failure goes to the error stream alone, so a reader of the dump does not receive half a
    // result.
    EXPECT_TRUE(f.out.empty()) << f.out;
    auto after = Tree(data);
    after.erase("reefkeeper.lock");
    EXPECT_EQ(after, before) << "a dump never moves or changes the store";
}

TEST(ProgramExit, UnreadableStoreOrReadOnlyFolderIsReportedNotPlayedOver) {
    // Permission bits do not hold root back, so the child has to run as another user for the chmod
    // calls to matter.
    if (!CanDropPrivileges()) GTEST_SKIP() << "needs root to run the program as an unprivileged user";
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    // A normal run as root creates a real store first; the known value is then added to it.
    ASSERT_EQ(RunProgram(Play(data), dir.path).status, 0);
    StoreKeys(data, {{"Currency_Cash", 1234}});
    ::chmod(dir.path.c_str(), 0755); // the unprivileged user must reach the data folder

    // A folder the player cannot write: the game says so; a dump still reads it.
    ::chmod(data.c_str(), 0555);
    ::chmod((data / "prefs.db").c_str(), 0644);
    // The run as root left its lock file behind. Without it, the unprivileged run would have to
    // create one in a folder that its mode 0555 forbids it to write.
    fs::remove(data / "reefkeeper.lock");
    Finished f = RunProgram(Play(data), dir.path, kNobody);
    EXPECT_EQ(f.status, 4) << f.err;
    EXPECT_NE(f.err.find("cannot use the data folder"), std::string::npos) << f.err;
    // The same user and the same folder: reading needs only the store's mode 0644, so the dump
    // succeeds where playing did not.
    f = RunProgram({"--dump-prefs", "--data-dir", data.string()}, dir.path, kNobody);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.out.find(R"("key":"Currency_Cash","kind":"int","value":1234)"), std::string::npos) << f.out;

    // A store the player cannot read at all: the game stops instead of playing on an empty store.
    ASSERT_EQ(::chown(data.c_str(), kNobody, kNobody), 0);
    ::chmod(data.c_str(), 0755);
    ::chmod((data / "prefs.db").c_str(), 0600);
    // The folder now belongs to the unprivileged user, but the store is still root's with mode
    // 0600. This separates an unreadable store, status 5, from an unusable folder, status 4. The
    // test runs as root and can therefore read the bytes for comparison.
    const auto before = ReadAll((data / "prefs.db").string());
    f = RunProgram(Play(data), dir.path, kNobody);
    EXPECT_EQ(f.status, 5) << f.err;
    EXPECT_NE(f.err.find("cannot be read"), std::string::npos) << f.err;
    EXPECT_EQ(f.out.find("world entered"), std::string::npos) << f.out;
    EXPECT_EQ(ReadAll((data / "prefs.db").string()), before);
    // A store closed by its permissions is not a damaged one, so it must stay in place and not be
    // set aside under an "unreadable" name.
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
}

TEST(ProgramExit, AFullDiskPlaysOnWithThePlayersDataAndSaysTheRunWasNotSaved) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    // The small memory file system can be filled completely without touching the real disk.
    if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
        GTEST_SKIP() << "needs to mount a small tmpfs to fill (root with CAP_SYS_ADMIN): "
                     << std::strerror(errno);
    // Unmounts on each way out of the test, a fatal assertion included. It is declared after the
    // TempDir and so is destroyed before it: the mount is gone when the folder is removed.
    // MNT_DETACH lets the unmount succeed even while a file is still open.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{data.string()};
    // The store must exist before the disk is filled, so that there is player data to lose.
    ASSERT_EQ(RunProgram(Play(data), dir.path).status, 0);
    StoreKeys(data, {{"Currency_Cash", 1234}});
    {
        const int fd = ::open((data / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // Each size is written until no more fits, and the next smaller one then fills the gap
        // that is left. Ending with single bytes leaves no room for even a short write to the
        // file.
        for (size_t size : {size_t{4096}, size_t{64}, size_t{1}}) {
            const std::string block(size, 'x');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
        }
        ::close(fd);
    }
    // A dump reads without needing space, so a full disk does not stop it.
    Finished f = RunProgram({"--dump-prefs", "--data-dir", data.string()}, dir.path);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.out.find(R"("key":"Currency_Cash","kind":"int","value":1234)"), std::string::npos) << f.out;

    f = RunProgram(Play(data), dir.path);
    // The run does reach the world; status 6 reports afterwards that its progress could not be
    // saved.
    EXPECT_EQ(f.status, 6) << f.err;
    EXPECT_NE(f.out.find("world entered: world 1"), std::string::npos) << f.out;
    EXPECT_NE(f.err.find("cannot be written"), std::string::npos) << f.err;
    EXPECT_NE(f.err.find("could not be saved"), std::string::npos) << f.err;

    // Once space is free again the same store must work as before, with the value from before the
    // full disk.
    fs::remove(data / "filler");
    EXPECT_EQ(RunProgram(Play(data), dir.path).status, 0);
    eng::SqlitePrefs stored((data / "prefs.db").string(), {[](const std::string&) {}, {}});
    EXPECT_EQ(stored.GetInt("Currency_Cash"), 1234);
}

// Each round damages the store (or leaves a log without it), starts the game and kills it with
// SIGKILL at some point of the recovery, then starts it again: that start must play and quit
// normally, and every file of the round must lie, byte for byte, together in one dated folder.
// RK_KILL_ROUNDS sets the number of rounds (20 by default).
TEST(StoreRecovery, AKillAtAnyPointLosesNoFileAndTheGameStartsEachTime) {
    int rounds = 20;
    // Text that is not a number becomes 0 in atoi and is then raised to 1, so at least one round
    // runs.
    if (const char* env = std::getenv("RK_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
    TempDir dir;
    const fs::path data = dir.path / "data";
    const std::string store = (data / "prefs.db").string();
    // Moments to kill at: a time after the start, or as soon as the recovery reaches a state.
    auto exists = [](const fs::path& p) {
        // lstat looks at the name itself, so a link with a missing target still counts as
        // existing.
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0;
    };
    // True while a folder named as a recovery in progress lies beside the store.
    auto staging = [&] {
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().rfind("prefs.db.moving-", 0) == 0) return true;
        return false;
    };
    // The two prefixes are for a damaged store and for logs found without a store.
    auto dated = [&] {
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("prefs.db.unreadable-", 0) == 0 || name.rfind("prefs.db.orphaned-", 0) == 0)
                return true;
        }
        return false;
    };
    // Each entry gets the milliseconds since the start and says whether to kill now. Some wait for
    // a time, others for a state on disk. In a round without a store the last one holds from the
    // start, so the kill comes at once.
    const std::vector<std::function<bool(double)>> moments = {
        [](double ms) { return ms >= 1; },
        [&](double) { return staging(); },
        [&](double) { return !exists(store + "-wal"); },
        [&](double) { return dated(); },
        [&](double) { return dated() && exists(store); },
        [](double ms) { return ms >= 15; },
        [&](double) { return !exists(store); },
    };
    const std::string analyticsLog = (data / "analytics.jsonl").string();
    std::string analyticsSoFar;
    int killedInRecovery = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(data);
        fs::create_directories(data);
        // Even rounds have a damaged store, odd rounds only its leftover log and index.
        const bool withStore = round % 2 == 0;
        // The round number goes into the contents, so a file from another round cannot pass for
        // one of this round.
        const std::string tag = std::to_string(round);
        if (withStore) WriteAll(store, "damaged store " + tag);
        WriteAll(store + "-wal", "its log " + tag);
        WriteAll(store + "-shm", "its index " + tag);
        analyticsSoFar = "{\"earlier\":" + tag + "}\n";
        WriteAll(analyticsLog, analyticsSoFar);

        Child child(Play(data), dir.path);
        // Dividing by 2 gives each moment a round with a store and one without: rounds 0 and 1 use
        // moment 0, rounds 2 and 3 moment 1. With seven moments, 14 rounds cover each pair once.
        const auto& moment = moments[static_cast<size_t>(round / 2) % moments.size()];
        const auto start = std::chrono::steady_clock::now();
        // Polls without sleeping, because a state of the recovery may last only very briefly. The
        // limit of ten seconds ends the wait when a state was missed or did not occur. The program
        // may have quit by then, but its process ID stays reserved until Wait, so the kill cannot
        // hit another process.
        for (;;) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (moment(ms) || ms > 10000) break;
        }
        child.Kill();
        // Waiting first makes sure that the child changes nothing more while the folder is
        // examined below.
        const Finished killed = child.Wait();
        // Inside the recovery means that a staging folder is still there, or that the files were
        // set aside but no new store has been created yet.
        if (staging() || (dated() && !exists(store))) ++killedInRecovery;

        // This start has to finish what the killed one began, then play and quit.
        const Finished next = RunProgram(Play(data), dir.path);
        ASSERT_EQ(next.status, 0) << "the start after the kill (" << killed.status << ") must play:\n"
                                  << next.err;
        EXPECT_NE(next.out.find("world entered: world 1"), std::string::npos) << next.out;

        std::vector<fs::path> folders;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            // Counts any folder in the data directory, so files split over two recovery folders
            // would show as two.
            if (e.is_directory()) folders.push_back(e.path());
            EXPECT_EQ(name.find(".moving-"), std::string::npos) << "a staging folder was left: " << name;
        }
        // Fatal on failure, because the first element is read next.
        ASSERT_EQ(folders.size(), 1u) << "all files of the round lie together";
        const std::string folder = folders[0].string();
        EXPECT_NE(folder.find(withStore ? "unreadable" : "orphaned"), std::string::npos) << folder;
        // Without a store at the start there is no old prefs.db to find in the folder.
        if (withStore) {
            EXPECT_EQ(ReadAll(folder + "/prefs.db"), "damaged store " + tag);
        }
        EXPECT_EQ(ReadAll(folder + "/prefs.db-wal"), "its log " + tag);
        EXPECT_EQ(ReadAll(folder + "/prefs.db-shm"), "its index " + tag);
        // A starts-with test: the earlier text must still open the file, and new events may follow
        // it.
        EXPECT_EQ(ReadAll(analyticsLog).rfind(analyticsSoFar, 0), 0u) << "the event log is only appended to";
        // Opened after the program has ended; the key shows that the run saved when it quit.
        eng::SqlitePrefs fresh(store, {[](const std::string&) {}, {}});
        EXPECT_TRUE(fresh.HasKey("QuitTime_")) << "the start after the kill saved into a working store";
    }
    // The moments are chosen to land inside the recovery; if none did, the test proves nothing.
    EXPECT_GT(killedInRecovery, 0);
    // Puts the count into gtest's report, which shows how many rounds really hit the recovery.
    RecordProperty("KilledInsideRecovery", killedInRecovery);
}
