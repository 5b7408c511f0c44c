#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>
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

const DateTime kNow = DateTime::FromCivil(2026, 12, 22, 20, 48, 18.4);

class SqlitePrefsTest : public ::testing::Test {
public:
    std::unique_ptr<SqlitePrefs> Open() {
        SqlitePrefsOptions o;
        o.warn = [this](const std::string& line) { warnings.push_back(line); };
        o.now = [] { return kNow; };
        return std::make_unique<SqlitePrefs>(path, std::move(o));
    }

    // A second connection, as another program (or a later run) would see the file.
    void Raw(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
        sqlite3_free(err);
        sqlite3_close(db);
    }

    TempDir dir;
    std::string path = dir.File("prefs.db");
    std::vector<std::string> warnings;
};

} // namespace

TEST_F(SqlitePrefsTest, EveryKindReadsBackExactlyAfterReopening) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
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
    ASSERT_EQ(read.size(), written.size());
    for (const auto& e : written) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(p->HasKey(e.key));
        switch (e.Kind()) {
        case PrefKind::Int:
            EXPECT_EQ(p->GetInt(e.key, -7), std::get<int32_t>(e.value));
            break;
        case PrefKind::Float: {
            const float want = std::get<float>(e.value), got = p->GetFloat(e.key, -7.0f);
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
    auto p = Open();
    EXPECT_EQ(p->GetFloat("Cash", 9.0f), 9.0f);
    EXPECT_EQ(p->GetString("Cash", "d"), "d");
    EXPECT_EQ(p->GetInt("Time", 9), 9);
    EXPECT_EQ(p->GetInt("When", 9), 9);
    EXPECT_EQ(p->GetInt("Changed", 9), 9);
    EXPECT_EQ(p->GetString("Changed"), "now text");
    EXPECT_EQ(p->GetInt("Missing", 9), 9);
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
        EXPECT_EQ(p->PendingChanges(), 3u);
        // Setting never reaches the file: another reader still sees the save.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT group_concat(key || '=' || value, ',') FROM prefs", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "A=1,B=2");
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
        p->DeleteKey("B");
        ASSERT_TRUE(p->Save());
    }
    {
        auto p = Open();
        EXPECT_EQ(p->Entries().size(), 2u);
        EXPECT_FALSE(p->HasKey("B"));
        p->DeleteAll();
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
    auto p = Open();
    p->SetInt("A", 2);
    p->DeleteKey("B");
    p->SetInt("M", 5);
    p->SetInt("Z", 9);
    EXPECT_FALSE(p->Save());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("injected failure"), std::string::npos) << warnings[0];
    EXPECT_EQ(p->PendingChanges(), 4u);
    EXPECT_EQ(p->GetInt("A"), 2); // the running game keeps its values
    {
        auto other = Open();
        EXPECT_EQ(other->GetInt("A"), 1);
        EXPECT_EQ(other->GetInt("B"), 1);
        EXPECT_FALSE(other->HasKey("M"));
        EXPECT_FALSE(other->HasKey("Z"));
    }
    Raw("DROP TRIGGER fail_m");
    EXPECT_TRUE(p->Save());
    p.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("A"), 2);
    EXPECT_FALSE(reopened->HasKey("B"));
    EXPECT_EQ(reopened->GetInt("M"), 5);
    EXPECT_EQ(reopened->GetInt("Z"), 9);
}

TEST_F(SqlitePrefsTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshStoreStarts) {
    std::string random(8192, '\0');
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
             t.Raw(
                 "CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value) WITHOUT ROWID;"
                 "PRAGMA user_version=99");
         }},
        {"damaged pages",
         [](SqlitePrefsTest& t) {
             {
                 auto p = t.Open();
                 for (int i = 0; i < 400; ++i)
                     p->SetString("Key_" + std::to_string(i), std::string(100, 'v'));
                 ASSERT_TRUE(p->Save());
             }
             std::string bytes = ReadAll(t.path);
             ASSERT_GT(bytes.size(), 3u * 4096u);
             for (size_t i = 4096; i < 3 * 4096; ++i)
                 bytes[i] = static_cast<char>(0xA5);
             WriteAll(t.path, bytes);
             t.warnings.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directories(dir.path);
        warnings.clear();
        c.make(*this);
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
        EXPECT_EQ(ReadAll(aside), before) << "the unreadable file must be kept byte for byte";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(aside), std::string::npos) << warnings[0];
        EXPECT_EQ(warnings[0].find('\n'), std::string::npos);
        auto p = Open();
        EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::Opened);
        EXPECT_EQ(p->GetInt("Fresh"), 1);
    }
}

TEST_F(SqlitePrefsTest, ASecondUnreadableFileGetsACounterAndItsLogMovesWithIt) {
    WriteAll(path, "first bad file");
    { auto p = Open(); }
    WriteAll(path, "second bad file");
    WriteAll(path + "-wal", "its log");
    auto p = Open();
    const std::string first = path + ".unreadable-20261222T204818";
    EXPECT_EQ(p->MovedAsidePath(), first + "-2");
    EXPECT_EQ(ReadAll(first), "first bad file");
    EXPECT_EQ(ReadAll(first + "-2"), "second bad file");
    EXPECT_EQ(ReadAll(first + "-2-wal"), "its log");
    p->SetInt("A", 1);
    EXPECT_TRUE(p->Save());
}

TEST_F(SqlitePrefsTest, DirectoryInTheWayIsMovedAside) {
    std::filesystem::create_directories(path);
    WriteAll(path + "/inside", "kept");
    auto p = Open();
    EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::MovedAside);
    EXPECT_EQ(ReadAll(p->MovedAsidePath() + "/inside"), "kept");
    p->SetInt("A", 1);
    EXPECT_TRUE(p->Save());
}

TEST_F(SqlitePrefsTest, EntriesOfUnknownKindReadAsAbsentAndStayInTheFile) {
    { auto p = Open(); }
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
    EXPECT_NE(warnings[0].find("2 entries"), std::string::npos) << warnings[0];
}

TEST_F(SqlitePrefsTest, WithoutAUsableFileValuesLiveInMemoryAndSaveFails) {
    path = dir.File("missing/folder/prefs.db");
    auto p = Open();
    EXPECT_EQ(p->GetOpenResult(), SqlitePrefs::OpenResult::MemoryOnly);
    ASSERT_EQ(warnings.size(), 1u);
    p->SetInt("A", 3);
    EXPECT_EQ(p->GetInt("A"), 3);
    EXPECT_FALSE(p->Save());
    EXPECT_FALSE(std::filesystem::exists(dir.path / "missing"));
}
