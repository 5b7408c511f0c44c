/*
 * Drives the SQLite-backed preference store against real files in a temporary folder: round trips,
 * saves and failed saves, recovery from unusable files, read-only looking and a full disk. The
 * fixture opens stores with a fixed clock and collects their warnings, so the names made during
 * recovery can be compared exactly. Tests mostly write through one store, close it and open
 * another on the same path, so that the values checked come from the file. Crashes are real: a
 * forked child kills itself, and the parent waits for it before looking at what was left.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePrefs.h"
#include "tests/engine/prefs/TempDir.h"

using namespace eng;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

namespace {

// Recovery names are built from this moment: 20:48:18.4 on 22 December 2026 becomes the suffix
// 20261222T204818, with the fraction dropped.
const DateTime kNow = DateTime::FromCivil(2026, 12, 22, 20, 48, 18.4);

class SqlitePrefsTest : public ::testing::Test {
public:
    // The warning callback holds `this`, so a store must not outlive the fixture. Stores opened
    // here share one warning list, which is why tests clear it before counting the lines of a
    // later step.
    std::unique_ptr<SqlitePrefs> Open() {
        SqlitePrefsOptions o;
        o.warn = [this](const std::string& line) { warnings.push_back(line); };
        o.now = [] { return kNow; };
        return std::make_unique<SqlitePrefs>(path, std::move(o));
    }

    // A second connection, as another program (or a later run) would see the file.
    void Raw(const std::string& sql) {
        sqlite3* db = nullptr;
        // sqlite3_open creates a missing file, and the tests that need a foreign database at the
        // store's path rely on that.
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
        sqlite3_free(err);
        sqlite3_close(db);
    }

    // A writer that commits `values` and is killed before it closes: the commits live in the log
    // (prefs.db-wal) only, with its shared-memory index beside it.
    void LeaveCommitsInTheLog(const std::vector<std::pair<std::string, int32_t>>& values) {
        // The store is opened inside the child, since a SQLite connection must not be carried
        // across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SqlitePrefs p(path, {[](const std::string&) {}, {}});
            for (const auto& [key, value] : values)
                p.SetInt(key, value);
            // Status 2 means the save failed and 3 that the kill did not happen. Both are normal
            // exits, so the parent's WIFSIGNALED check rejects them.
            if (!p.Save()) _exit(2);
            // SIGKILL cannot be caught, so no destructor closes the connection. A clean close of
            // the last connection would copy the log into the store and delete it, and with it the
            // state this helper is meant to leave.
            raise(SIGKILL);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // With an empty log the commits would already be in the store, and the tests built on this
        // helper would prove nothing.
        ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);
    }

    // Every entry of the test folder other than the store's own files, sorted.
    std::vector<std::string> Aside() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
            const std::string name = e.path().filename().string();
            if (name != "prefs.db" && name != "prefs.db-wal" && name != "prefs.db-shm") out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Lets one test run several cases under the same path. Close the stores first: one still open
    // would go on using files that have been deleted.
    void Reset() {
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directories(dir.path);
        warnings.clear();
    }

    // Must stay declared before `path`, whose initializer calls into it; members are initialized
    // in declaration order.
    TempDir dir;
    // Not const, so a test can point later calls of Open at another place.
    std::string path = dir.File("prefs.db");
    std::vector<std::string> warnings;
};

// Runs `body` in a child process, as an unprivileged user when the test runs as root (permission
// bits do not stop root), and gives its exit status; -1 when no such user can be taken on.
int RunUnprivileged(const std::filesystem::path& dir, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            std::error_code ec;
            // The files already there are handed over first, so that their owner permission bits
            // apply to the new user. lchown changes a link itself, not what it leads to.
            for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
                if (::lchown(e.path().c_str(), kNobody, kNobody) != 0) _exit(100);
            // The order matters: once setuid has given up root, the process may change neither the
            // folder's owner nor its own group.
            if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 ||
                ::setuid(kNobody) != 0)
                _exit(100);
        }
        // The parent gets only the low 8 bits, and 100 is taken for a failed switch of user, so
        // `body` has to return another number from 0 to 255. Test failures recorded in the child
        // are lost with it; the number is all that comes back.
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

} // namespace

TEST_F(SqlitePrefsTest, EveryKindReadsBackExactlyAfterReopening) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values a careless conversion would change: 0.1f has no exact binary form, -0.0f must keep
    // its sign, and the text with an embedded NUL is built with an explicit length of 3, since a
    // plain C string would end after "a".
    const std::vector<PrefEntry> written = {
        {"Int_min", std::numeric_limits<int32_t>::min()},
        {"Int_max", std::numeric_limits<int32_t>::max()},
        {"Float_tenth", 0.1f},
        {"Float_negzero", -0.0f},
        {"Float_inf", std::numeric_limits<float>::infinity()},
        {"Float_nan", nan},
        {"Float_denorm", std::numeric_limits<float>::denorm_min()},
        {"Float_max", std::numeric_limits<float>::max()},
        {"Text_empty", std::string()},
        {"Text_quotes", std::string("'); DROP TABLE prefs; --")},
        {"Text_nul", std::string("a\0b", 3)},
        {"Text_utf8", std::string("Seepferdchen \xF0\x9F\x90\xA0")},
        {"Text_long", std::string(200000, 'x')},
        {"key", 1}, // keys are case-sensitive
        {"Key", 2},
    };
    {
        auto p = Open();
        EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Created);
        for (const auto& e : written)
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // The lambda is compiled once for each alternative of the variant, and `if
                    // constexpr` drops the setters that do not match. The setter therefore follows
                    // the held type, with no implicit conversion between int and float.
                    if constexpr (std::is_same_v<V, int32_t>) p->SetInt(e.key, v);
                    if constexpr (std::is_same_v<V, float>) p->SetFloat(e.key, v);
                    if constexpr (std::is_same_v<V, std::string>) p->SetString(e.key, v);
                },
                e.value);
        ASSERT_TRUE(p->Save());
    }
    auto p = Open();
    EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Opened);
    const auto read = p->Entries();
    // Equal counts rule out extra entries and, together with the lookups below, show that "key"
    // and "Key" were not folded into one.
    ASSERT_EQ(read.size(), written.size());
    for (const auto& e : written) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(p->HasKey(e.key));
        switch (e.Kind()) {
        case PrefKind::Int:
            // The defaults -7, -7.0f and "-" are not among the written values, so a read that fell
            // back to its default cannot pass.
            EXPECT_EQ(p->GetInt(e.key, -7), std::get<int32_t>(e.value));
            break;
        case PrefKind::Float: {
            const float want = std::get<float>(e.value), got = p->GetFloat(e.key, -7.0f);
            // NaN compares unequal even to itself and needs isnan. The separate signbit check
            // below is there because -0.0f == 0.0f is true, so equality alone would miss a lost
            // sign.
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(got, want);
                EXPECT_EQ(std::signbit(got), std::signbit(want));
            }
            break;
        }
        case PrefKind::String:
            EXPECT_EQ(p->GetString(e.key, "-"), std::get<std::string>(e.value));
            break;
        }
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SqlitePrefsTest, ReadOfAnotherKindGivesTheCallersDefault) {
    {
        auto p = Open();
        p->SetInt("Cash", 40);
        p->SetFloat("Time", 2.5f);
        p->SetString("When", "2026-01-01T00:00:00.000");
        p->SetInt("Changed", 1);
        p->SetString("Changed", "now text"); // a later write of another kind replaces the kind
        ASSERT_TRUE(p->Save());
    }
    // A fresh store, so the kinds compared below come from the file and not from the writer's
    // memory.
    auto p = Open();
    // No conversion takes place between kinds: the int 40 asked for as a float gives the caller's
    // 9.0, not 40.0.
    EXPECT_EQ(p->GetFloat("Cash", 9.0f), 9.0f);
    EXPECT_EQ(p->GetString("Cash", "d"), "d");
    EXPECT_EQ(p->GetInt("Time", 9), 9);
    EXPECT_EQ(p->GetInt("When", 9), 9);
    EXPECT_EQ(p->GetInt("Changed", 9), 9);
    EXPECT_EQ(p->GetString("Changed"), "now text");
    EXPECT_EQ(p->GetInt("Missing", 9), 9);
}

// A save broadcast writes every listener's value, changed or not: only the changes are pending.
TEST_F(SqlitePrefsTest, WritingTheStoredValueAgainLeavesNothingToSave) {
    {
        auto p = Open();
        p->SetInt("I", 4);
        p->SetFloat("F", 0.0f);
        p->SetString("S", "text");
        p->SetInt("K", 1);
        ASSERT_TRUE(p->Save());
        p->SetInt("I", 4);
        p->SetFloat("F", 0.0f);
        p->SetString("S", "text");
        // The three sets after the save repeat what was stored, so none of them counts as a
        // change.
        EXPECT_EQ(p->PendingChanges(), 0u);
        p->SetFloat("F", -0.0f); // another value, though equal to 0
        p->SetString("K", "1");  // another kind
        p->SetInt("New", 0);     // absent before, even with the value a read defaults to
        // The three are `F` for its sign, `K` for its kind and `New` for existing at all; `I` and
        // `S` still match the last save.
        EXPECT_EQ(p->PendingChanges(), 3u);
        ASSERT_TRUE(p->Save());
    }
    auto p = Open();
    EXPECT_TRUE(std::signbit(p->GetFloat("F", 1.0f)));
    EXPECT_EQ(p->GetString("K"), "1");
    EXPECT_TRUE(p->HasKey("New"));
    EXPECT_EQ(p->GetInt("I"), 4);
}

TEST_F(SqlitePrefsTest, OnlySavedChangesSurviveTheProcessEnding) {
    {
        auto p = Open();
        p->SetInt("A", 1);
        p->SetInt("B", 2);
        ASSERT_TRUE(p->Save());
        p->SetInt("A", 3);
        p->DeleteKey("B");
        p->SetString("C", "unsaved");
        // An overwrite, a deletion and a new key count as one pending change each.
        EXPECT_EQ(p->PendingChanges(), 3u);
        // Setting never reaches the file: another reader still sees the save.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        // Joins the whole table into one string, so a single comparison covers keys and values:
        // the saved rows 1 and 2 read "A=1,B=2", with no trace of the 3, the deletion or `C`.
        sqlite3_prepare_v2(db, "SELECT group_concat(key || '=' || value, ',') FROM prefs", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "A=1,B=2");
        // The statement goes before the connection, because sqlite3_close refuses to close while a
        // statement is still open. The column text belongs to the statement, so it is compared
        // before this.
        sqlite3_finalize(s);
        sqlite3_close(db);
    } // destroyed without saving
    auto p = Open();
    EXPECT_EQ(p->GetInt("A"), 1);
    EXPECT_EQ(p->GetInt("B"), 2);
    EXPECT_FALSE(p->HasKey("C"));
}

TEST_F(SqlitePrefsTest, AKilledProcessLeavesItsLastCommittedSave) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqlitePrefs p(path, {[](const std::string&) {}, {}});
        p.SetInt("Level_", 4);
        p.SetString("QuitTime_", "2026-12-22T20:48:18.000");
        if (!p.Save()) _exit(2);
        // Set after the commit and never saved. Reading 4 back later, not 5, shows that the commit
        // outlived the kill and the pending value did not.
        p.SetInt("Level_", 5);
        p.SetInt("Unsaved", 1);
        raise(SIGKILL); // no destructor, no close: the log is left as the kill found it
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    auto p = Open();
    EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Opened);
    EXPECT_EQ(p->GetInt("Level_"), 4);
    EXPECT_EQ(p->GetString("QuitTime_"), "2026-12-22T20:48:18.000");
    EXPECT_FALSE(p->HasKey("Unsaved"));
}

TEST_F(SqlitePrefsTest, DeletesAndDeleteAllReachTheFileAtSave) {
    {
        auto p = Open();
        p->SetInt("A", 1);
        p->SetInt("B", 2);
        p->SetInt("C", 3);
        ASSERT_TRUE(p->Save());
        // Deleted after a save of its own, so the deletion has to remove a row that is already in
        // the file, not just cancel a pending write.
        p->DeleteKey("B");
        ASSERT_TRUE(p->Save());
    }
    {
        auto p = Open();
        EXPECT_EQ(p->Entries().size(), 2u);
        EXPECT_FALSE(p->HasKey("B"));
        p->DeleteAll();
        // Set after DeleteAll and saved together with it, so the clearing must not take this newer
        // entry along. The reopened store holds exactly `D`.
        p->SetInt("D", 4);
        EXPECT_TRUE(p->Save());
        EXPECT_EQ(p->PendingChanges(), 0u);
        EXPECT_TRUE(p->Save()); // nothing pending is a successful save
    }
    auto p = Open();
    ASSERT_EQ(p->Entries().size(), 1u);
    EXPECT_EQ(p->GetInt("D"), 4);
}

TEST_F(SqlitePrefsTest, AFailedSaveKeepsThePreviousCommitAndTheChangesPending) {
    {
        auto p = Open();
        p->SetInt("A", 1);
        p->SetInt("B", 1);
        ASSERT_TRUE(p->Save());
    }
    // A write that fails halfway through the transaction: "A" is written before "M" aborts it.
    Raw("CREATE TRIGGER fail_m BEFORE INSERT ON prefs WHEN NEW.key = 'M' "
        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    // Opened once the trigger is in place. It fires on inserts of the key 'M' alone, so opening
    // the store and writing the other keys are not disturbed.
    auto p = Open();
    p->SetInt("A", 2);
    p->DeleteKey("B");
    p->SetInt("M", 5);
    p->SetInt("Z", 9);
    EXPECT_FALSE(p->Save());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("injected failure"), std::string::npos) << warnings[0];
    // `A`, `B`, `M` and `Z`: the rollback undoes the part already written, so the changes that had
    // gone through must count as pending again beside the one that failed.
    EXPECT_EQ(p->PendingChanges(), 4u);
    EXPECT_EQ(p->GetInt("A"), 2); // the running game keeps its values
    {
        // Reads through a second connection while `p` is still open, because `p` would answer from
        // its own newer values.
        auto other = Open();
        EXPECT_EQ(other->GetInt("A"), 1);
        EXPECT_EQ(other->GetInt("B"), 1);
        EXPECT_FALSE(other->HasKey("M"));
        EXPECT_FALSE(other->HasKey("Z"));
    }
    // Removes the cause from another connection; `p` then has to save the same four changes
    // without being reopened.
    Raw("DROP TRIGGER fail_m");
    EXPECT_TRUE(p->Save());
    // Closes the store first, so the values below can only come from the file.
    p.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("A"), 2);
    EXPECT_FALSE(reopened->HasKey("B"));
    EXPECT_EQ(reopened->GetInt("M"), 5);
    EXPECT_EQ(reopened->GetInt("Z"), 9);
}

TEST_F(SqlitePrefsTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshStoreStarts) {
    std::string random(8192, '\0');
    // A generator with a fixed seed gives the same bytes on each run, so a failure can be
    // repeated. Unsigned arithmetic wraps by definition, and the top byte is used because the low
    // bits of such a generator repeat after short periods.
    uint32_t x = 12345;
    for (char& c : random)
        c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    const struct {
        const char* name;
        std::function<void(SqlitePrefsTest&)> make;
    } cases[] = {
        {"garbage bytes", [&](SqlitePrefsTest& t) { WriteAll(t.path, random); }},
        {"short text", [](SqlitePrefsTest& t) { WriteAll(t.path, "hello, not a database\n"); }},
        {"another program's tables", [](SqlitePrefsTest& t) { t.Raw("CREATE TABLE scores(name, points)"); }},
        {"prefs table of another layout", [](SqlitePrefsTest& t) { t.Raw("CREATE TABLE prefs(k, v)"); }},
        {"another application id",
         [](SqlitePrefsTest& t) { t.Raw("PRAGMA application_id=7; CREATE TABLE x(y)"); }},
        {"a newer layout",
         [](SqlitePrefsTest& t) {
             // Unlike the two-column table above, this one has key, kind and value, so the layout
             // number 99 is what has to turn it away.
             t.Raw(
                 "CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value) WITHOUT ROWID;"
                 "PRAGMA user_version=99");
         }},
        {"damaged pages",
         [](SqlitePrefsTest& t) {
             {
                 auto p = t.Open();
                 // 400 values of 100 bytes are at least 40,000 bytes, well beyond the 3 * 4096 =
                 // 12,288 that the damage below needs.
                 for (int i = 0; i < 400; ++i)
                     p->SetString("Key_" + std::to_string(i), std::string(100, 'v'));
                 ASSERT_TRUE(p->Save());
             }
             // Read after the store has closed, when its contents have left the log for the main
             // file.
             std::string bytes = ReadAll(t.path);
             ASSERT_GT(bytes.size(), 3u * 4096u);
             // Overwrites bytes 4096 to 12287 and keeps the first 4096. The SQLite header stays
             // intact, so the file still looks like a database and the damage has to be found
             // further in.
             for (size_t i = 4096; i < 3 * 4096; ++i)
                 bytes[i] = static_cast<char>(0xA5);
             WriteAll(t.path, bytes);
             // Drops whatever the preparation logged, so the count of one below belongs to the
             // recovery.
             t.warnings.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directories(dir.path);
        warnings.clear();
        c.make(*this);
        // Taken before the store is opened, as the reference for the byte-for-byte comparison
        // after the move.
        const std::string before = ReadAll(path);
        const std::string aside = path + ".unreadable-20261222T204818";
        {
            auto p = Open();
            EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::MovedAside);
            EXPECT_EQ(p->MovedAsidePath(), aside);
            EXPECT_TRUE(p->Entries().empty());
            p->SetInt("Fresh", 1);
            EXPECT_TRUE(p->Save());
        }
        EXPECT_EQ(ReadAll(aside + "/prefs.db"), before) << "the unreadable file must be kept byte for byte";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(aside), std::string::npos) << warnings[0];
        // A warning is one log line, even where its reason comes from a damaged file.
        EXPECT_EQ(warnings[0].find('\n'), std::string::npos);
        auto p = Open();
        // Opened, not MovedAside: the replacement store is accepted on the next start, so recovery
        // does not repeat itself.
        EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Opened);
        EXPECT_EQ(p->GetInt("Fresh"), 1);
    }
}

TEST_F(SqlitePrefsTest, ASecondUnreadableFileGetsACounterAndItsLogMovesWithIt) {
    WriteAll(path, "first bad file");
    { auto p = Open(); }
    // Replaces the fresh store that the first recovery left at this path.
    WriteAll(path, "second bad file");
    WriteAll(path + "-wal", "its log");
    WriteAll(path + "-shm", "its index");
    auto p = Open();
    const std::string first = path + ".unreadable-20261222T204818";
    // The clock stands still, so both recoveries want the same folder name. The second must take
    // "-2" rather than write into or replace the first.
    EXPECT_EQ(p->MovedAsidePath(), first + "-2");
    EXPECT_EQ(ReadAll(first + "/prefs.db"), "first bad file");
    EXPECT_EQ(ReadAll(first + "-2/prefs.db"), "second bad file");
    EXPECT_EQ(ReadAll(first + "-2/prefs.db-wal"), "its log");
    EXPECT_EQ(ReadAll(first + "-2/prefs.db-shm"), "its index");
    p->SetInt("A", 1);
    EXPECT_TRUE(p->Save());
}

TEST_F(SqlitePrefsTest, EntriesOfUnknownKindReadAsAbsentAndStayInTheFile) {
    { auto p = Open(); }
    // The store was opened once before this so that the table exists. Each bad row fails in its
    // own way: text under the kind 'int', a number beyond the int32 maximum of 2147483647, and a
    // kind the store does not know.
    Raw("INSERT INTO prefs VALUES('TextAsInt', 'int', 'seven'), ('Huge', 'int', 1099511627776),"
        "('Odd', 'colour', 1), ('Good', 'int', 5)");
    {
        auto p = Open();
        EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Opened);
        EXPECT_EQ(p->GetInt("Good"), 5);
        EXPECT_FALSE(p->HasKey("TextAsInt"));
        EXPECT_EQ(p->GetInt("Huge", -1), -1);
        EXPECT_FALSE(p->HasKey("Odd"));
        ASSERT_EQ(warnings.size(), 1u);
        // One warning gives the count for all the bad rows, instead of one line for each.
        EXPECT_NE(warnings[0].find("3 entries"), std::string::npos) << warnings[0];
        p->SetInt("TextAsInt", 7); // a write replaces the unreadable entry
        p->SetInt("Good", 6);
        EXPECT_TRUE(p->Save());
    }
    warnings.clear();
    auto p = Open();
    EXPECT_EQ(p->GetInt("TextAsInt"), 7);
    EXPECT_EQ(p->GetInt("Good"), 6);
    ASSERT_EQ(warnings.size(), 1u);
    // `TextAsInt` was repaired by the write, leaving `Huge` and `Odd`. That they are still counted
    // shows that the save did not drop the rows it could not read.
    EXPECT_NE(warnings[0].find("2 entries"), std::string::npos) << warnings[0];
}

TEST_F(SqlitePrefsTest, WithoutAUsableFileValuesLiveInMemoryAndSaveFails) {
    // SQLite creates a missing file but not missing folders, so no store can be opened here. The
    // last check makes sure that the store did not create the folders either.
    path = dir.File("missing/folder/prefs.db");
    auto p = Open();
    EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::MemoryOnly);
    ASSERT_EQ(warnings.size(), 1u);
    p->SetInt("A", 3);
    EXPECT_EQ(p->GetInt("A"), 3);
    EXPECT_FALSE(p->Save());
    EXPECT_FALSE(std::filesystem::exists(dir.path / "missing"));
}

TEST_F(SqlitePrefsTest, ALogWithoutItsStoreIsMovedAsideNeverReset) {
    LeaveCommitsInTheLog({{"Cash", 500}, {"Level_", 4}});
    const std::string log = ReadAll(path + "-wal");
    // The store went away without its log, as a kill between two renames of a move used to leave it.
    const std::string elsewhere = dir.File("elsewhere.db");
    std::filesystem::rename(path, elsewhere);
    const std::string aside = path + ".orphaned-20261222T204818";
    {
        auto p = Open();
        // Created, not MovedAside: nothing stood at the store's own path, and only its log and
        // index were moved. MovedAsidePath still names their folder.
        EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Created);
        EXPECT_EQ(p->MovedAsidePath(), aside);
        EXPECT_TRUE(p->Entries().empty());
        p->SetInt("Fresh", 1);
        EXPECT_TRUE(p->Save());
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(aside), std::string::npos) << warnings[0];
    EXPECT_EQ(ReadAll(aside + "/prefs.db-wal"), log) << "the log is kept byte for byte";
    EXPECT_TRUE(std::filesystem::exists(aside + "/prefs.db-shm"));

    // Put back together, store and log still hold the commits.
    std::filesystem::rename(elsewhere, aside + "/prefs.db");
    // SQLite looks for a log under the store's name plus "-wal", so the store has to return as
    // prefs.db beside prefs.db-wal for the commits to be found.
    SqlitePrefs joined(aside + "/prefs.db", {[](const std::string&) {}, {}});
    EXPECT_EQ(joined.GetInt("Cash"), 500);
    EXPECT_EQ(joined.GetInt("Level_"), 4);
}

// Each start is a child process that is killed at the k-th step of moving files aside; the next
// start (not killed) must find every file, all of them together in one dated folder, and work.
TEST_F(SqlitePrefsTest, AKillAtAnyStepOfMovingAsideLosesNoFileAndTheNextStartWorks) {
    const struct {
        const char* name;
        bool withStore;
        const char* folder;
    } cases[] = {
        {"an unreadable store with its log", true, "prefs.db.unreadable-20261222T204818"},
        {"a log without its store", false, "prefs.db.orphaned-20261222T204818"},
    };
    for (const auto& c : cases) {
        bool reachedTheEnd = false;
        // Tries one step later each round until a child gets through without being killed, which
        // shows that no step is left. With 4 steps, for example, children 1 to 4 are killed and
        // the fifth exits. The bound of 20 stops a recovery that never ends, and the check after
        // the loop then fails.
        for (int killAt = 1; !reachedTheEnd && killAt < 20; ++killAt) {
            SCOPED_TRACE(std::string(c.name) + ", killed at step " + std::to_string(killAt));
            Reset();
            if (c.withStore) WriteAll(path, "damaged store");
            WriteAll(path + "-wal", "its log");
            WriteAll(path + "-shm", "its index");
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int steps = 0;
                SqlitePrefsOptions o;
                o.warn = [](const std::string&) {};
                o.now = [] { return kNow; };
                // Called by the store during recovery; the kill lands inside the call, so the
                // files stay exactly as they were at that step.
                o.onRecoveryStep = [&](const std::string&) {
                    if (++steps == killAt) raise(SIGKILL);
                };
                SqlitePrefs p(path, std::move(o));
                // Leaves without closing the store, so even the unkilled child hands over its
                // files without a clean shutdown.
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            reachedTheEnd = WIFEXITED(status);

            auto p = Open();
            // Which result comes back depends on how far the child got: the files may be moved
            // already, partly moved or untouched. So just the one outcome that would mean a failed
            // recovery is ruled out.
            EXPECT_NE(p->GetOpenResult(), SqlitePrefs::OpenResult::Unreadable);
            EXPECT_TRUE(p->Entries().empty());
            p->SetInt("After", 1);
            EXPECT_TRUE(p->Save());
            // Child and parent use the same fixed time, so the folder name is the same whichever
            // of them finished the move. A second folder or a leftover staging name would make the
            // list longer.
            ASSERT_EQ(Aside(), std::vector<std::string>{c.folder}) << "one folder, no staging left";
            const std::string folder = dir.File(c.folder);
            if (c.withStore) {
                EXPECT_EQ(ReadAll(folder + "/prefs.db"), "damaged store");
            }
            EXPECT_EQ(ReadAll(folder + "/prefs.db-wal"), "its log");
            EXPECT_EQ(ReadAll(folder + "/prefs.db-shm"), "its index");
        }
        EXPECT_TRUE(reachedTheEnd) << c.name;
    }
}

TEST_F(SqlitePrefsTest, OnlyRegularFilesAreOpenedAnythingElseIsSetAside) {
    // A pipe that no one writes would hang the start; the alarm ends a run that hangs.
    alarm(60);
    // An ASSERT inside a lambda returns from the lambda alone; the failure is recorded, but the
    // test goes on.
    auto makePipe = [](const std::string& p) {
        ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << std::strerror(errno);
    };
    auto makeSocket = [](const std::string& p) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds. The zeroed struct supplies the final
        // NUL, which strncpy leaves out when it fills its limit.
        std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
        // bind creates the socket's entry in the folder, and closing the descriptor does not
        // remove it, so the entry stays for the store to find.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
        ::close(fd);
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } things[] = {
        {"a named pipe", makePipe},
        {"a socket", makeSocket},
        {"a folder",
         [](const std::string& p) {
             std::filesystem::create_directories(p);
             WriteAll(p + "/inside", "kept");
         }},
        {"a link that leads nowhere",
         [](const std::string& p) { std::filesystem::create_symlink("/nonexistent/prefs.db", p); }},
    };
    for (const auto& thing : things) {
        SCOPED_TRACE(thing.name);
        // At the store's own path: moved aside whole, and a fresh store starts.
        Reset();
        thing.make(path);
        {
            auto p = Open();
            EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::MovedAside);
            // symlink_status looks at the entry itself. The usual status call would follow the
            // dangling link and report the kept entry as missing.
            const auto kept = std::filesystem::symlink_status(p->MovedAsidePath() + "/prefs.db");
            EXPECT_TRUE(std::filesystem::exists(kept)) << "the thing is kept, not removed";
            EXPECT_FALSE(std::filesystem::is_regular_file(kept));
            p->SetInt("A", 1);
            EXPECT_TRUE(p->Save());
        }
        // At a log's or index's path beside a good store: renamed out of the way, the store keeps
        // its values and saves.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            SCOPED_TRACE(suffix);
            Reset();
            {
                auto p = Open();
                p->SetInt("Cash", 70);
                ASSERT_TRUE(p->Save());
            }
            // Placed after the store has closed, so its path is free and the values are in the
            // main file; the obstacle costs no data.
            thing.make(path + suffix);
            auto p = Open();
            EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Opened);
            EXPECT_EQ(p->GetInt("Cash"), 70);
            // A stray companion is renamed where it stands, not put into a folder as happens when
            // the store itself is bad, and the store's result stays Opened.
            EXPECT_TRUE(std::filesystem::exists(
                std::filesystem::symlink_status(path + suffix + ".unusable-20261222T204818")));
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find("not a regular file"), std::string::npos) << warnings[0];
            // This save has to succeed too, which shows that the obstacle no longer blocks the
            // files SQLite needs.
            p->SetInt("Cash", 71);
            EXPECT_TRUE(p->Save());
        }
    }
    // Cancels the alarm, since SIGALRM would otherwise end the whole process during some later
    // test.
    alarm(0);
}

TEST_F(SqlitePrefsTest, ACompanionLeftReadOnlyIsMadeWritableSoSavesWorkAgain) {
    // The chain that leaves it: a log from a killed run, then a run while the store is read-only
    // makes the index with the store's read-only mode; then the store is writable again.
    auto chain = [this]() -> int {
        LeaveCommitsInTheLog({{"Cash", 300}});
        // Without the index, the next run has to build one, and that happens while the store is
        // read-only.
        std::filesystem::remove(path + "-shm");
        if (::chmod(path.c_str(), 0444) != 0) return 10;
        {
            auto p = Open();
            // The commit is still only in the log here, so reading 300 shows that the log is read
            // even when the store cannot be written.
            if (p->GetInt("Cash") != 300) return 11;
        }
        if (::chmod(path.c_str(), 0644) != 0) return 12;
        warnings.clear();
        {
            auto p = Open();
            struct stat st {};
            // Opening alone must have given the owner's write bit back, before any save is tried.
            if (::stat((path + "-shm").c_str(), &st) != 0 || !(st.st_mode & S_IWUSR)) return 13;
            p->SetInt("Cash", 301);
            if (!p->Save()) return 14;
        }
        auto p = Open();
        return p->GetInt("Cash") == 301 ? 0 : 15;
    };
    EXPECT_EQ(chain(), 0) << "as the test's own user";
    // Starts the second run from an empty folder, without the files of the first, which belong to
    // the test's own user.
    Reset();
    const int unprivileged = RunUnprivileged(dir.path, chain);
    if (unprivileged == -1) GTEST_SKIP() << "no unprivileged user to run the chain as (needs uid 65534)";
    EXPECT_EQ(unprivileged, 0) << "as an unprivileged user, whom the read-only mode really stops";
}

TEST_F(SqlitePrefsTest, LookingReadsEverythingAndChangesNothing) {
    // Maps each name in the folder to its contents, so comparing two snapshots shows added,
    // removed and changed files alike. Entries that are not regular files count by name only.
    auto snapshot = [this] {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir.path))
            files[e.path().filename().string()] =
                std::filesystem::is_regular_file(e.path()) ? ReadAll(e.path().string()) : "";
        return files;
    };
    auto look = [this] {
        SqlitePrefsOptions o;
        o.warn = [this](const std::string& line) { warnings.push_back(line); };
        o.readOnly = true;
        return std::make_unique<SqlitePrefs>(path, std::move(o));
    };
    // A store whose latest commits are still in its log, without its index.
    LeaveCommitsInTheLog({{"Cash", 90}});
    // Reading a log normally makes SQLite create an index beside it. Looking has to find the
    // commits without leaving such a file, and the comparison below would show one.
    std::filesystem::remove(path + "-shm");
    auto before = snapshot();
    {
        auto p = look();
        EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Opened);
        EXPECT_EQ(p->GetInt("Cash"), 90);
        p->SetInt("Cash", 1);
        // A value can be set in memory, but a read-only store refuses to save it.
        EXPECT_FALSE(p->Save());
    }
    // Compared after the store is destroyed, so that changes made while closing would be caught as
    // well.
    EXPECT_EQ(snapshot(), before);

    // A damaged store and a log without its store are reported, not moved.
    for (bool withStore : {true, false}) {
        SCOPED_TRACE(withStore);
        Reset();
        if (withStore) WriteAll(path, "damaged store");
        WriteAll(path + "-wal", "its log");
        before = snapshot();
        auto p = look();
        // A damaged store is there but cannot be read, while a lone log means there is no store at
        // all; the two results keep these cases apart.
        EXPECT_EQ(p->GetOpenResult(),
                  withStore ? SqlitePrefs::OpenResult::Unreadable : SqlitePrefs::OpenResult::MemoryOnly);
        EXPECT_TRUE(p->Entries().empty());
        if (withStore) {
            // SQLite's own message for a file without a valid database header, passed on
            // unchanged.
            EXPECT_EQ(p->Problem(), "file is not a database");
        } else {
            EXPECT_EQ(warnings.size(), 1u);
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// A full disk must not look like a fresh install: the store is read as it is, the game plays on,
// and the first save after space returns writes everything.
TEST_F(SqlitePrefsTest, OnAFullDiskTheStoreIsReadAndSavedOnceSpaceReturns) {
    // Mounted over the test folder, so filling it cannot touch the real disk, and 512 KiB fills
    // quickly.
    if (::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
        GTEST_SKIP() << "needs to mount a small tmpfs to fill (root with CAP_SYS_ADMIN): "
                     << std::strerror(errno);
    // Declared right after the mount, so it also runs when an ASSERT returns early, after the
    // stores declared below it have closed. MNT_DETACH lets the unmount succeed even if something
    // still holds a file open.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{dir.path.string()};
    {
        auto p = Open();
        p->SetInt("Cash", 1200);
        p->SetString("QuitTime_", "2026-12-22T20:48:18.000");
        ASSERT_TRUE(p->Save());
    }
    // `Gems` is committed to the log alone and the index is removed next, so opening has to read
    // the log with no room left to build an index.
    LeaveCommitsInTheLog({{"Gems", 7}});
    std::filesystem::remove(path + "-shm");
    const std::string filler = dir.File("filler");
    {
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        // Whole blocks fill the disk fast; the 64-byte writes then use up any remainder. Each loop
        // ends when write returns -1 for lack of space.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const std::string small(64, 'x');
        while (::write(fd, small.data(), small.size()) > 0) {
        }
        ::close(fd);
    }
    warnings.clear();
    auto p = Open();
    EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Opened);
    // Opened yet not writable: the result tells what was read, while Writable and Problem tell
    // whether a save can work.
    EXPECT_FALSE(p->Writable());
    EXPECT_FALSE(p->Problem().empty());
    EXPECT_EQ(p->GetInt("Cash"), 1200);
    EXPECT_EQ(p->GetInt("Gems"), 7) << "commits still in the log are read too";
    ASSERT_FALSE(warnings.empty());
    // Looks at the last warning, as the full disk may cause others before it.
    EXPECT_NE(warnings.back().find("cannot be written"), std::string::npos) << warnings.back();

    p->SetInt("Cash", 1500);
    EXPECT_FALSE(p->Save());
    EXPECT_EQ(p->PendingChanges(), 1u);
    // Frees the space while `p` stays open. The next save has to notice this by itself and write
    // the change kept from the failed one.
    std::filesystem::remove(filler);
    EXPECT_TRUE(p->Save());
    EXPECT_TRUE(p->Writable());
    p.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("Cash"), 1500);
    // `Gems` was never set through `p`, so finding it here shows that the late save kept the
    // commits recovered from the log.
    EXPECT_EQ(reopened->GetInt("Gems"), 7);
}
