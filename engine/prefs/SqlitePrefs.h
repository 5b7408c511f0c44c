// The preference store in one SQLite file (table prefs: key -> (kind, value), WAL journal).
// Reads and writes go to a memory cache; only Save() touches the disk, writing every change since
// the last save in one transaction, so a kill at any moment leaves the last committed save.
// A file that is not a readable store is moved aside under a dated name, never deleted, and the
// game starts with a fresh store. The destructor does not save: the owner saves at quit.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"

struct sqlite3;

namespace eng {

struct SqlitePrefsOptions {
    // One-line warnings about the file; stderr when empty.
    std::function<void(const std::string&)> warn;
    // Local time used to name a file moved aside; the system clock when empty.
    std::function<DateTime()> now;
};

class SqlitePrefs : public Prefs {
public:
    enum class OpenResult {
        Opened,     // an existing store was read
        Created,    // no store existed; a new one was made
        MovedAside, // the file was unreadable, now lies at MovedAsidePath(); a new store was made
        MemoryOnly, // no file could be used: values live in memory only and Save() fails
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
    // changes stay pending for the next Save().
    bool Save() override;
    std::vector<PrefEntry> Entries() const override;

    OpenResult GetOpenResult() const { return openResult_; }
    const std::string& Path() const { return path_; }
    const std::string& MovedAsidePath() const { return movedAside_; }
    size_t PendingChanges() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

private:
    void Open();
    bool TryOpen(std::string& problem, bool& unreadable);
    bool Load(std::string& problem);
    bool MoveAside(std::string& problem);
    bool Exec(const char* sql, std::string* problem = nullptr);
    void Warn(const std::string& text) const;
    void Close();

    std::string path_;
    SqlitePrefsOptions options_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    OpenResult openResult_ = OpenResult::MemoryOnly;
    std::string movedAside_;
    MemoryPrefs cache_;
    std::set<std::string> dirty_; // keys set or deleted since the last save
    bool clearAll_ = false;       // DeleteAll since the last save
};

} // namespace eng
