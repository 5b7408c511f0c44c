// The preference store in one SQLite file (table prefs: key -> (kind, value), WAL journal).
// Reads and writes go to a memory cache; only Save() touches the disk, writing every change since
// the last save in one transaction, so a kill at any moment leaves the last committed save.
//
// Before SQLite sees anything, the files at the store's path are checked (docs/prefs.md):
// - only regular files are opened; a store path that holds anything else is moved aside, a log or
//   shared-memory file that is not a regular file is renamed out of the way;
// - a log or shared-memory file without its store is moved aside, never left for SQLite to reset;
// - companion files left read-only while the store is writable are made writable again;
// - a file that is not a readable store is moved aside with its companions and a fresh store made.
// Moving aside goes through a staging folder that is renamed to a dated name once complete; a
// start that finds a staging folder finishes that move first, so a kill at any point loses no file
// and never separates a store from its log for good.
// A store that cannot be written (a full disk) is read without writing and saves are tried again
// at every Save(); one that cannot be read at all is left alone and reported as Unreadable.
// The destructor does not save: the owner saves at quit.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"

struct sqlite3;

namespace eng {

struct SqlitePrefsOptions {
    // One-line warnings about the file; stderr when empty.
    std::function<void(const std::string&)> warn;
    // Local time used to name a file moved aside; the system clock when empty.
    std::function<DateTime()> now;
    // Only look (a read command such as a dump): nothing is moved, repaired, created or written,
    // and Save() fails. What would be moved aside is reported instead.
    bool readOnly = false;
    // Told before each step of moving files aside ("staging", "move prefs.db", "name", ...), so a
    // test can end the process at any of them.
    std::function<void(const std::string& step)> onRecoveryStep;
};

class SqlitePrefs : public Prefs {
public:
    enum class OpenResult {
        Opened,     // an existing store was read; Writable() tells whether saves reach it yet
        Created,    // no store existed; a new one was made
        MovedAside, // the file was unreadable, now lies in MovedAsidePath(); a new store was made
        MemoryOnly, // no store existed and none could be made: values live in memory, Save() retries
        Unreadable, // a store exists but could not be read: nothing was loaded, nothing is written
    };

    explicit SqlitePrefs(std::string path, SqlitePrefsOptions options = {});
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    int32_t GetInt(const std::string& key, int32_t def = 0) const override;
    float GetFloat(const std::string& key, float def = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& def = "") const override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // On failure the transaction is rolled back, the file keeps the previous save and the pending
    // changes stay pending for the next Save(). A store not writable yet is opened for writing
    // first (a full disk may have space again).
    bool Save() override;
    std::vector<PrefEntry> Entries() const override;

    OpenResult GetOpenResult() const { return openResult_; }
    bool Writable() const { return writable_; }
    // Why the store could not be read or written when it was opened; empty when it could.
    const std::string& Problem() const { return problem_; }
    const std::string& Path() const { return path_; }
    // The dated folder the store (or its stray companions) was last moved to; empty when none.
    const std::string& MovedAsidePath() const { return movedAside_; }
    size_t PendingChanges() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

private:
    void Open();
    void PrepareFiles();
    bool FinishInterruptedMoves();
    bool MoveAside(const std::vector<std::string>& files, const std::string& reason, std::string& problem,
                   const std::string& staging = {});
    void RepairCompanionModes();
    bool TryOpen(std::string& problem, bool& unreadable);
    bool OpenForLooking(std::string& problem, bool& unreadable);
    bool Inspect(std::string& problem, bool& unreadable, bool& hasTable);
    bool OpenForWriting(std::string& problem);
    bool Load(std::string& problem);
    bool Exec(const char* sql, std::string* problem = nullptr);
    void Step(const std::string& step) const;
    void Warn(const std::string& text) const;
    std::string StampNow() const;
    void Close();

    std::string path_;
    SqlitePrefsOptions options_;
    sqlite3* db_ = nullptr;
    bool writable_ = false;
    OpenResult openResult_ = OpenResult::MemoryOnly;
    std::string problem_;
    std::string movedAside_;
    MemoryPrefs cache_;
    std::set<std::string> dirty_; // keys set or deleted since the last save
    bool clearAll_ = false;       // DeleteAll since the last save
};

} // namespace eng
