#include "engine/prefs/SqlitePrefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

namespace eng {

namespace {

namespace fs = std::filesystem;

// Marks a file as ours, so that another program's database at our path is never taken for a store.
constexpr int kApplicationId = 0x52464B50; // "RFKP"
constexpr int kSchemaVersion = 1;

constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
constexpr const char* kKindText = "text";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* Get() const { return stmt_; }
    int Step() { return sqlite3_step(stmt_); }
    void BindText(int i, const std::string& s) {
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    std::string ColumnText(int i) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        const int n = sqlite3_column_bytes(stmt_, i);
        return p ? std::string(p, static_cast<size_t>(n)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Errors that say the file itself is not a store we can read; anything else (busy, out of memory,
// disk trouble) may pass, so the file must be left where it is.
bool IsDamaged(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}
// Before the file has been read once, "cannot open" also means the file is unusable as a store.
bool IsUnreadable(int rc) {
    return IsDamaged(rc) || (rc & 0xff) == SQLITE_CANTOPEN;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Checked before SQLite sees the file: opening a file that is not a database could still make
// SQLite reset a log file lying next to it, and that log belongs to whatever was there before.
bool HasDatabaseHeader(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true; // let SQLite report why it cannot be opened
    char header[16] = {};
    in.read(header, sizeof header);
    const auto got = in.gcount();
    if (got == 0) return true; // an empty file is an empty database
    if (got == sizeof header && std::memcmp(header, "SQLite format 3", sizeof header) == 0) return true;
    problem = "file is not a database";
    return false;
}

std::string Stamp(DateTime t) {
    // "2026-12-22T20:48:18.250" -> "20261222T204818"
    std::string out;
    for (char c : t.ToText().substr(0, 19))
        if (c != '-' && c != ':') out += c;
    return out;
}

} // namespace

SqlitePrefs::SqlitePrefs(std::string path, SqlitePrefsOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
    Open();
}

SqlitePrefs::~SqlitePrefs() {
    Close();
}

void SqlitePrefs::Warn(const std::string& text) const {
    // One line each, whatever SQLite's own messages hold.
    std::string line;
    for (char c : text)
        if (c == '\n')
            line += "; ";
        else if (c != '\r')
            line += c;
    if (options_.warn)
        options_.warn(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void SqlitePrefs::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlitePrefs::Exec(const char* sql, std::string* problem) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK && problem) *problem = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

void SqlitePrefs::Open() {
    const bool existed = Exists(path_);
    std::string problem;
    bool unreadable = false;
    if (TryOpen(problem, unreadable)) {
        openResult_ = existed ? OpenResult::Opened : OpenResult::Created;
        return;
    }
    Close();
    cache_.DeleteAll();
    if (!unreadable || !existed) {
        Warn("prefs: cannot use " + path_ + " (" + problem + "); progress will not be saved this run");
        openResult_ = OpenResult::MemoryOnly;
        return;
    }
    std::string moveProblem;
    if (!MoveAside(moveProblem)) {
        Warn("prefs: " + path_ + " is not a readable store (" + problem + ") and could not be moved aside (" +
             moveProblem + "); it is left untouched and progress will not be saved this run");
        openResult_ = OpenResult::MemoryOnly;
        return;
    }
    std::string retryProblem;
    if (!TryOpen(retryProblem, unreadable)) {
        Close();
        cache_.DeleteAll();
        Warn("prefs: " + path_ + " was moved to " + movedAside_ + " (" + problem +
             ") but a fresh store could not be made (" + retryProblem +
             "); progress will not be saved this run");
        openResult_ = OpenResult::MemoryOnly;
        return;
    }
    Warn("prefs: " + path_ + " is not a readable store (" + problem + "); moved it to " + movedAside_ +
         " and started a fresh store");
    openResult_ = OpenResult::MovedAside;
}

bool SqlitePrefs::TryOpen(std::string& problem, bool& unreadable) {
    unreadable = false;
    if (!HasDatabaseHeader(path_, problem)) {
        unreadable = true;
        return false;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        unreadable = IsUnreadable(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    auto fail = [&](const std::string& what, bool notAStore) {
        problem = what;
        unreadable = notAStore;
        return false;
    };
    auto sqlFail = [&]() {
        const int code = sqlite3_extended_errcode(db_);
        return fail(sqlite3_errmsg(db_), IsUnreadable(code));
    };

    // The first read of the file: garbage shows up here as "file is not a database".
    int objects = 0;
    {
        Statement s(db_, "SELECT count(*) FROM sqlite_schema");
        if (!s.Ok() || s.Step() != SQLITE_ROW) return sqlFail();
        objects = sqlite3_column_int(s.Get(), 0);
    }
    int appId = 0, version = 0;
    {
        Statement a(db_, "PRAGMA application_id");
        if (!a.Ok() || a.Step() != SQLITE_ROW) return sqlFail();
        appId = sqlite3_column_int(a.Get(), 0);
        Statement v(db_, "PRAGMA user_version");
        if (!v.Ok() || v.Step() != SQLITE_ROW) return sqlFail();
        version = sqlite3_column_int(v.Get(), 0);
    }
    if (appId != 0 && appId != kApplicationId) return fail("a database of another program", true);
    if (version > kSchemaVersion) return fail("written by a newer version of the game", true);

    bool hasTable = false;
    {
        Statement t(db_, "PRAGMA table_info(prefs)");
        if (!t.Ok()) return sqlFail();
        std::vector<std::string> columns;
        int keyIsPrimary = 0;
        int rcStep;
        while ((rcStep = t.Step()) == SQLITE_ROW) {
            columns.push_back(t.ColumnText(1));
            if (columns.back() == "key") keyIsPrimary = sqlite3_column_int(t.Get(), 5);
        }
        if (rcStep != SQLITE_DONE) return sqlFail();
        hasTable = !columns.empty();
        if (hasTable && (columns != std::vector<std::string>{"key", "kind", "value"} || keyIsPrimary != 1))
            return fail("its prefs table has another layout", true);
    }
    if (!hasTable && objects > 0) return fail("it holds other tables than a preference store", true);
    if (hasTable) {
        Statement q(db_, "PRAGMA quick_check");
        if (!q.Ok() || q.Step() != SQLITE_ROW) return sqlFail();
        std::string verdict = q.ColumnText(0);
        if (verdict != "ok") {
            // The report can list every page; its first finding says enough.
            if (verdict.rfind("*** ", 0) == 0 && verdict.find('\n') != std::string::npos)
                verdict = verdict.substr(verdict.find('\n') + 1);
            verdict = verdict.substr(0, verdict.find('\n'));
            return fail("damaged: " + verdict, true);
        }
    }

    // From here on the file is known to be a store: only damage found while reading it counts
    // against the file; anything else (a journal that cannot be created, a full disk) does not.
    auto storeFail = [&]() { return fail(sqlite3_errmsg(db_), IsDamaged(sqlite3_extended_errcode(db_))); };
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    if (!readOnly_) {
        // WAL keeps the last commit readable whenever the process dies; a full sync makes each
        // commit survive a power loss too.
        Statement j(db_, "PRAGMA journal_mode=WAL");
        if (!j.Ok() || j.Step() != SQLITE_ROW) return storeFail();
        if (j.ColumnText(0) != "wal")
            Warn("prefs: " + path_ + " cannot use a write-ahead log here; using a rollback journal");
        if (!Exec("PRAGMA synchronous=FULL", &problem)) return fail(problem, false);
    }

    if (!hasTable) {
        if (readOnly_) return fail("the file is read-only and holds no store yet", false);
        const std::string create = "BEGIN IMMEDIATE;"
                                   "CREATE TABLE prefs(key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, "
                                   "value) WITHOUT ROWID;"
                                   "PRAGMA application_id=" +
                                   std::to_string(kApplicationId) +
                                   ";"
                                   "PRAGMA user_version=" +
                                   std::to_string(kSchemaVersion) +
                                   ";"
                                   "COMMIT;";
        if (!Exec(create.c_str(), &problem)) {
            if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
            return fail(problem, false);
        }
    }
    if (!Load(problem)) {
        unreadable = IsDamaged(sqlite3_extended_errcode(db_));
        return false;
    }
    if (readOnly_) Warn("prefs: " + path_ + " is read-only; progress will not be saved this run");
    return true;
}

bool SqlitePrefs::Load(std::string& problem) {
    Statement s(db_, "SELECT key, kind, value FROM prefs");
    if (!s.Ok()) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    size_t skipped = 0;
    std::string firstSkipped;
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        sqlite3_stmt* st = s.Get();
        const std::string kind = s.ColumnText(1);
        const int type = sqlite3_column_type(st, 2);
        bool ok = sqlite3_column_type(st, 0) == SQLITE_TEXT;
        const std::string key = s.ColumnText(0);
        if (ok && kind == kKindInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(st, 2);
            ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
            if (ok) cache_.SetInt(key, static_cast<int32_t>(v));
        } else if (ok && kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            cache_.SetFloat(key, static_cast<float>(sqlite3_column_double(st, 2)));
        } else if (ok && kind == kKindFloat && type == SQLITE_NULL) {
            // SQLite stores a NaN as NULL.
            cache_.SetFloat(key, std::numeric_limits<float>::quiet_NaN());
        } else if (ok && kind == kKindText && type == SQLITE_TEXT) {
            cache_.SetString(key, s.ColumnText(2));
        } else {
            ok = false;
        }
        if (!ok && skipped++ == 0) firstSkipped = key;
    }
    if (rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(db_);
        return false;
    }
    if (skipped)
        Warn("prefs: " + std::to_string(skipped) + " entries of " + path_ + " (first \"" + firstSkipped +
             "\") are not values of a known kind; they read as absent and stay in the file");
    return true;
}

bool SqlitePrefs::MoveAside(std::string& problem) {
    const std::string base =
        path_ + ".unreadable-" + Stamp(options_.now ? options_.now() : SystemClock().Now());
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        problem = ec.message();
        return false;
    }
    movedAside_ = target;
    // The journal files belong to the old file: left behind, a fresh store would replay them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!Exists(path_ + suffix)) continue;
        fs::rename(path_ + suffix, target + suffix, ec);
        if (ec) {
            problem = "moved the file to " + target + " but not its " + suffix + " file: " + ec.message();
            return false;
        }
    }
    return true;
}

int32_t SqlitePrefs::GetInt(const std::string& key, int32_t def) const {
    return cache_.GetInt(key, def);
}
float SqlitePrefs::GetFloat(const std::string& key, float def) const {
    return cache_.GetFloat(key, def);
}
std::string SqlitePrefs::GetString(const std::string& key, const std::string& def) const {
    return cache_.GetString(key, def);
}
void SqlitePrefs::SetInt(const std::string& key, int32_t value) {
    cache_.SetInt(key, value);
    dirty_.insert(key);
}
void SqlitePrefs::SetFloat(const std::string& key, float value) {
    cache_.SetFloat(key, value);
    dirty_.insert(key);
}
void SqlitePrefs::SetString(const std::string& key, const std::string& value) {
    cache_.SetString(key, value);
    dirty_.insert(key);
}
bool SqlitePrefs::HasKey(const std::string& key) const {
    return cache_.HasKey(key);
}
void SqlitePrefs::DeleteKey(const std::string& key) {
    cache_.DeleteKey(key);
    dirty_.insert(key); // also removes an entry of the file that could not be read
}
void SqlitePrefs::DeleteAll() {
    cache_.DeleteAll();
    dirty_.clear();
    clearAll_ = true;
}
std::vector<PrefEntry> SqlitePrefs::Entries() const {
    return cache_.Entries();
}

bool SqlitePrefs::Save() {
    if (!db_ || readOnly_) return false;
    if (dirty_.empty() && !clearAll_) return true;
    std::string problem;
    auto failed = [&]() {
        if (problem.empty()) problem = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        Warn("prefs: saving " + path_ + " failed (" + problem + "); the previous save is kept");
        return false;
    };
    if (!Exec("BEGIN IMMEDIATE", &problem)) return failed();
    if (clearAll_ && !Exec("DELETE FROM prefs", &problem)) return failed();
    {
        Statement upsert(db_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        Statement erase(db_, "DELETE FROM prefs WHERE key = ?1");
        if (!upsert.Ok() || !erase.Ok()) return failed();
        // Entries() is sorted by key, as is dirty_, so one merge walk pairs them.
        const std::vector<PrefEntry> entries = cache_.Entries();
        auto entry = entries.begin();
        for (const std::string& key : dirty_) {
            while (entry != entries.end() && entry->key < key)
                ++entry;
            Statement& s = entry != entries.end() && entry->key == key ? upsert : erase;
            sqlite3_reset(s.Get());
            sqlite3_clear_bindings(s.Get());
            s.BindText(1, key);
            if (&s == &upsert) {
                switch (entry->Kind()) {
                case PrefKind::Int:
                    sqlite3_bind_text(s.Get(), 2, kKindInt, -1, SQLITE_STATIC);
                    sqlite3_bind_int(s.Get(), 3, std::get<int32_t>(entry->value));
                    break;
                case PrefKind::Float:
                    sqlite3_bind_text(s.Get(), 2, kKindFloat, -1, SQLITE_STATIC);
                    sqlite3_bind_double(s.Get(), 3, static_cast<double>(std::get<float>(entry->value)));
                    break;
                case PrefKind::String:
                    sqlite3_bind_text(s.Get(), 2, kKindText, -1, SQLITE_STATIC);
                    s.BindText(3, std::get<std::string>(entry->value));
                    break;
                }
            }
            if (s.Step() != SQLITE_DONE) return failed();
        }
    }
    if (!Exec("COMMIT", &problem)) return failed();
    dirty_.clear();
    clearAll_ = false;
    return true;
}

} // namespace eng
