#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>
#include <variant>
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
// a full disk, no permission) may pass, so the file must be left where it is.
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

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

enum class FileKind { Absent, Regular, Other };

// Symbolic links are followed; one that leads nowhere counts as something other than a file.
FileKind KindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? FileKind::Absent : FileKind::Regular;
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return FileKind::Other;
    return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string FileName(const std::string& path) {
    return fs::path(path).filename().string();
}

std::string Parent(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// A rename or a new entry is durable once the folder holding it is synced.
void SyncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Checked before SQLite sees the file: opening a file that is not a database could still make
// SQLite reset a log file lying next to it, and that log belongs to whatever was there before.
// Opened without blocking and checked again once open, so a pipe swapped in cannot hang the start.
bool HasDatabaseHeader(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return true; // let SQLite report why it cannot be opened
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem = "not a regular file";
        return false;
    }
    char header[16] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof header)) {
        const ssize_t n = ::read(fd, header + got, sizeof header - static_cast<size_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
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

// "<base>", else "<base>-2", "<base>-3" ...: the first name nothing uses yet.
std::string FreeName(const std::string& base) {
    std::string name = base;
    for (int n = 2; Exists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

std::vector<std::string> CompanionsOf(const std::string& path) {
    std::vector<std::string> out;
    for (const char* suffix : kCompanions)
        out.push_back(path + suffix);
    return out;
}

// A path as the path part of a file: URI.
std::string UriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

constexpr const char* kStaging = ".moving-";
constexpr const char* kUnreadable = "unreadable"; // the store and its companions
constexpr const char* kOrphaned = "orphaned";     // companions found without their store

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

void SqlitePrefs::Step(const std::string& step) const {
    if (options_.onRecoveryStep) options_.onRecoveryStep(step);
}

std::string SqlitePrefs::StampNow() const {
    return Stamp(options_.now ? options_.now() : SystemClock().Now());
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

bool SqlitePrefs::MoveAside(const std::vector<std::string>& files, const std::string& reason,
                            std::string& problem, const std::string& existingStaging) {
    // Everything goes into one staging folder first and the folder gets its dated name last, so a
    // store and its log are never apart under names a later start would not look at.
    const std::string dir = Parent(path_);
    const std::string staging = existingStaging.empty() ? path_ + kStaging + reason : existingStaging;
    if (existingStaging.empty()) {
        Step("staging");
        if (::mkdir(staging.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = "cannot make " + staging + ": " + std::strerror(errno);
            return false;
        }
        SyncDir(dir);
    }
    for (const std::string& file : files) {
        if (!Exists(file)) continue;
        // Never over a file an earlier, interrupted move already put there.
        const std::string target = FreeName(staging + "/" + FileName(file));
        Step("move " + FileName(file));
        if (::rename(file.c_str(), target.c_str()) != 0) {
            problem = "cannot move " + file + " into " + staging + ": " + std::strerror(errno);
            return false;
        }
    }
    SyncDir(staging);
    SyncDir(dir);
    const std::string final = FreeName(path_ + "." + reason + "-" + StampNow());
    Step("name");
    if (::rename(staging.c_str(), final.c_str()) != 0) {
        problem = "cannot rename " + staging + " to " + final + ": " + std::strerror(errno);
        return false;
    }
    SyncDir(dir);
    Step("moved");
    movedAside_ = final;
    return true;
}

bool SqlitePrefs::FinishInterruptedMoves() {
    // A staging folder means a start was ended while moving files aside: finish that move with
    // whatever of its set still lies at the store's paths.
    const std::string prefix = FileName(path_) + kStaging;
    std::error_code ec;
    std::vector<fs::path> stagings;
    for (const auto& entry : fs::directory_iterator(Parent(path_), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) stagings.push_back(entry.path());
    std::sort(stagings.begin(), stagings.end());
    bool ok = true;
    for (const fs::path& staging : stagings) {
        const std::string reason = staging.filename().string().substr(prefix.size());
        std::vector<std::string> files = CompanionsOf(path_);
        if (reason == kUnreadable)
            files.insert(files.begin(), path_);
        else if (reason != kOrphaned)
            continue;
        std::string problem;
        if (!MoveAside(files, reason, problem, staging.string())) {
            Warn("prefs: could not finish moving files aside into " + staging.string() + " (" + problem +
                 ")");
            ok = false;
            continue;
        }
        Warn("prefs: finished moving files aside that an ended start had begun; they are in " + movedAside_);
    }
    return ok;
}

void SqlitePrefs::PrepareFiles() {
    if (!FinishInterruptedMoves()) {
        problem_ = "files of an earlier start are half moved aside";
        openResult_ = OpenResult::Unreadable;
        return;
    }
    const FileKind store = KindOf(path_);
    // A pipe, a device or a folder at a companion's path holds no data: rename it out of the way.
    for (const std::string& companion : CompanionsOf(path_)) {
        if (store == FileKind::Other || KindOf(companion) != FileKind::Other) continue;
        const std::string target = FreeName(companion + ".unusable-" + StampNow());
        if (::rename(companion.c_str(), target.c_str()) != 0) {
            problem_ = companion + " is not a regular file and cannot be moved: " + std::strerror(errno);
            openResult_ = OpenResult::Unreadable;
            return;
        }
        SyncDir(Parent(path_));
        Warn("prefs: " + companion + " is not a regular file; renamed it to " + target);
    }
    std::vector<std::string> strays;
    for (const std::string& companion : CompanionsOf(path_))
        if (Exists(companion)) strays.push_back(companion);
    if (store == FileKind::Absent && !strays.empty()) {
        // A log without its store still holds commits; SQLite would reset it for a fresh store.
        std::string problem;
        if (!MoveAside(strays, kOrphaned, problem)) {
            problem_ = "a log without its store lies at " + strays.front() + " and cannot be moved aside (" +
                       problem + ")";
            openResult_ = OpenResult::Unreadable;
            return;
        }
        Warn("prefs: found " + FileName(strays.front()) + " without its store; moved it to " + movedAside_ +
             " and started a fresh store");
    }
}

void SqlitePrefs::RepairCompanionModes() {
    // Companions made while the store was read-only keep that mode, and every save would then fail
    // after the store itself is writable again.
    struct stat store {};
    if (::stat(path_.c_str(), &store) != 0 || !S_ISREG(store.st_mode) || !(store.st_mode & S_IWUSR)) return;
    for (const std::string& companion : CompanionsOf(path_)) {
        struct stat st {};
        if (::stat(companion.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR)) continue;
        const mode_t mode = (st.st_mode | (store.st_mode & 0666)) & 07777;
        if (::chmod(companion.c_str(), mode) != 0) {
            Warn("prefs: " + companion + " is read-only and cannot be made writable (" +
                 std::strerror(errno) + "); saves will fail until it is");
            continue;
        }
        Warn("prefs: " + companion + " was read-only; made it writable like its store");
    }
}

void SqlitePrefs::Open() {
    if (options_.readOnly) {
        // Report what a start would set aside, touch nothing.
        const FileKind store = KindOf(path_);
        if (store == FileKind::Absent) {
            for (const std::string& companion : CompanionsOf(path_))
                if (Exists(companion))
                    Warn("prefs: " + companion +
                         " lies there without its store; the next start moves it aside");
            openResult_ = OpenResult::MemoryOnly;
            return;
        }
        std::string problem;
        bool unreadable = false;
        if (OpenForLooking(problem, unreadable)) {
            openResult_ = OpenResult::Opened;
            return;
        }
        Close();
        cache_.DeleteAll();
        problem_ = problem;
        openResult_ = OpenResult::Unreadable;
        return;
    }

    PrepareFiles();
    if (openResult_ == OpenResult::Unreadable) {
        Warn("prefs: " + problem_ + "; nothing is read or written");
        return;
    }
    RepairCompanionModes();

    const FileKind kind = KindOf(path_);
    const bool existed = kind != FileKind::Absent;
    std::string problem;
    bool unreadable = kind == FileKind::Other;
    if (unreadable) problem = "not a regular file";
    if (!unreadable && TryOpen(problem, unreadable)) {
        openResult_ = existed ? OpenResult::Opened : OpenResult::Created;
        if (!writable_) {
            problem_ = "the file is read-only";
            Warn("prefs: " + path_ + " is read-only; progress will not be saved this run");
        }
        return;
    }
    Close();
    cache_.DeleteAll();
    if (!existed) {
        problem_ = problem;
        Warn("prefs: cannot make a store at " + path_ + " (" + problem +
             "); progress is kept in memory and saved as soon as the store can be made");
        openResult_ = OpenResult::MemoryOnly;
        return;
    }
    if (!unreadable) {
        // The store is fine but cannot be written (a full disk, a read-only folder): read it without
        // writing anything and keep trying to save, rather than play on an empty store.
        std::string lookProblem;
        bool damaged = false;
        if (OpenForLooking(lookProblem, damaged)) {
            Close();
            problem_ = problem;
            openResult_ = OpenResult::Opened;
            Warn("prefs: " + path_ + " cannot be written (" + problem +
                 "); playing on with what it holds, saves are tried again");
            return;
        }
        Close();
        cache_.DeleteAll();
        problem_ = problem;
        openResult_ = OpenResult::Unreadable;
        Warn("prefs: " + path_ + " cannot be read (" + problem + "); it is left untouched");
        return;
    }
    std::string moveProblem;
    std::vector<std::string> files = CompanionsOf(path_);
    files.insert(files.begin(), path_);
    if (!MoveAside(files, kUnreadable, moveProblem)) {
        problem_ =
            "not a readable store (" + problem + ") and could not be moved aside (" + moveProblem + ")";
        Warn("prefs: " + path_ + " is " + problem_ + "; nothing is read or written");
        openResult_ = OpenResult::Unreadable;
        return;
    }
    std::string retryProblem;
    Step("create");
    if (!TryOpen(retryProblem, unreadable)) {
        Close();
        cache_.DeleteAll();
        problem_ = retryProblem;
        Warn("prefs: " + path_ + " was moved into " + movedAside_ + " (" + problem +
             ") but a fresh store could not be made (" + retryProblem +
             "); progress is kept in memory and saved as soon as the store can be made");
        openResult_ = OpenResult::MemoryOnly;
        return;
    }
    Warn("prefs: " + path_ + " is not a readable store (" + problem + "); moved it into " + movedAside_ +
         " and started a fresh store");
    openResult_ = OpenResult::MovedAside;
}

bool SqlitePrefs::Inspect(std::string& problem, bool& unreadable, bool& hasTable) {
    auto fail = [&](const std::string& what, bool notAStore) {
        problem = what;
        unreadable = notAStore;
        return false;
    };
    auto sqlFail = [&]() { return fail(sqlite3_errmsg(db_), IsDamaged(sqlite3_extended_errcode(db_))); };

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

    hasTable = false;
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
    return true;
}

bool SqlitePrefs::TryOpen(std::string& problem, bool& unreadable) {
    unreadable = false;
    writable_ = false;
    if (!HasDatabaseHeader(path_, problem)) {
        unreadable = true;
        return false;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        unreadable = IsDamaged(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    bool hasTable = false;
    if (!Inspect(problem, unreadable, hasTable)) return false;

    // From here on the file is known to be a store: only damage found while reading it counts
    // against the file; anything else (a journal that cannot be created, a full disk) does not.
    auto storeFail = [&]() {
        problem = sqlite3_errmsg(db_);
        unreadable = IsDamaged(sqlite3_extended_errcode(db_));
        return false;
    };
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    if (!readOnly) {
        // WAL keeps the last commit readable whenever the process dies; a full sync makes each
        // commit survive a power loss too.
        Statement j(db_, "PRAGMA journal_mode=WAL");
        if (!j.Ok() || j.Step() != SQLITE_ROW) return storeFail();
        if (j.ColumnText(0) != "wal")
            Warn("prefs: " + path_ + " cannot use a write-ahead log here; using a rollback journal");
        if (!Exec("PRAGMA synchronous=FULL", &problem)) return false;
    }
    if (!hasTable) {
        if (readOnly) {
            problem = "the file is read-only and holds no store yet";
            return false;
        }
        if (!OpenForWriting(problem)) return false;
    }
    if (!Load(problem)) {
        unreadable = IsDamaged(sqlite3_extended_errcode(db_));
        return false;
    }
    writable_ = !readOnly;
    return true;
}

bool SqlitePrefs::OpenForLooking(std::string& problem, bool& unreadable) {
    // Reads without writing a byte: an exclusive lock keeps the log's index in memory (no
    // shared-memory file is made, which a full disk could not hold), nothing is checkpointed at
    // close, and the connection refuses writes. A file that cannot be opened for writing at all is
    // read through a read-only connection instead.
    unreadable = false;
    if (!HasDatabaseHeader(path_, problem)) {
        unreadable = true;
        return false;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    const bool writableFile = rc == SQLITE_OK && sqlite3_db_readonly(db_, "main") == 0;
    if (!writableFile) {
        Close();
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        // Without a log to read, a folder that cannot hold a shared-memory file is no obstacle:
        // the file alone is the whole store.
        struct stat wal {};
        const bool noLog = ::stat((path_ + "-wal").c_str(), &wal) != 0 || wal.st_size == 0;
        if (noLog && (rc != SQLITE_OK || !Exec("SELECT count(*) FROM sqlite_schema"))) {
            Close();
            rc = sqlite3_open_v2(("file:" + UriPath(path_) + "?immutable=1").c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        unreadable = IsDamaged(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    int off = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
    if (writableFile && !Exec("PRAGMA locking_mode=EXCLUSIVE", &problem)) return false;
    if (!Exec("PRAGMA query_only=1", &problem)) return false;
    bool hasTable = false;
    if (!Inspect(problem, unreadable, hasTable)) return false;
    if (!hasTable) return true; // an empty database: nothing stored yet
    if (!Load(problem)) {
        unreadable = IsDamaged(sqlite3_extended_errcode(db_));
        return false;
    }
    return true;
}

bool SqlitePrefs::OpenForWriting(std::string& problem) {
    // On the open connection when it has one, else on a new one; makes the table if missing.
    if (!db_) {
        const int rc =
            sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            Close();
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
        if (sqlite3_db_readonly(db_, "main") == 1) {
            problem = "the file is read-only";
            Close();
            return false;
        }
        Statement j(db_, "PRAGMA journal_mode=WAL");
        if (!j.Ok() || j.Step() != SQLITE_ROW || !Exec("PRAGMA synchronous=FULL", &problem)) {
            if (problem.empty()) problem = sqlite3_errmsg(db_);
            Close();
            return false;
        }
    }
    const std::string create =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT "
        "NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version=" +
        std::to_string(kSchemaVersion) +
        ";"
        "COMMIT;";
    if (!Exec(create.c_str(), &problem)) {
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        return false;
    }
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

int32_t SqlitePrefs::GetInt(const std::string& key, int32_t def) const {
    return cache_.GetInt(key, def);
}
float SqlitePrefs::GetFloat(const std::string& key, float def) const {
    return cache_.GetFloat(key, def);
}
std::string SqlitePrefs::GetString(const std::string& key, const std::string& def) const {
    return cache_.GetString(key, def);
}
namespace {
// True when the cache already holds exactly `value` (floats bit for bit, so -0 replaces 0): writing
// it again changes nothing the file does not hold, and a save broadcast in which most listeners
// write unchanged values commits only the changed ones.
template <class T> bool Holds(const MemoryPrefs& cache, const std::string& key, const T& value) {
    const auto* stored = cache.Find(key);
    const T* same = stored ? std::get_if<T>(stored) : nullptr;
    if (!same) return false;
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<uint32_t>(*same) == std::bit_cast<uint32_t>(value);
    else
        return *same == value;
}
} // namespace

void SqlitePrefs::SetInt(const std::string& key, int32_t value) {
    if (Holds(cache_, key, value)) return;
    cache_.SetInt(key, value);
    dirty_.insert(key);
}
void SqlitePrefs::SetFloat(const std::string& key, float value) {
    if (Holds(cache_, key, value)) return;
    cache_.SetFloat(key, value);
    dirty_.insert(key);
}
void SqlitePrefs::SetString(const std::string& key, const std::string& value) {
    if (Holds(cache_, key, value)) return;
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
    if (options_.readOnly || openResult_ == OpenResult::Unreadable) return false;
    if (dirty_.empty() && !clearAll_) return true;
    std::string problem;
    if (!writable_) {
        Close();
        if (!OpenForWriting(problem)) {
            Warn("prefs: saving " + path_ + " failed (" + problem + "); the previous save is kept");
            return false;
        }
        writable_ = true;
        problem_.clear();
        Warn("prefs: " + path_ + " can be written again; saving");
    }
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
        for (const std::string& key : dirty_) {
            const auto* value = cache_.Find(key);
            Statement& s = value ? upsert : erase;
            sqlite3_reset(s.Get());
            sqlite3_clear_bindings(s.Get());
            s.BindText(1, key);
            if (value) {
                switch (static_cast<PrefKind>(value->index())) {
                case PrefKind::Int:
                    sqlite3_bind_text(s.Get(), 2, kKindInt, -1, SQLITE_STATIC);
                    sqlite3_bind_int(s.Get(), 3, std::get<int32_t>(*value));
                    break;
                case PrefKind::Float:
                    sqlite3_bind_text(s.Get(), 2, kKindFloat, -1, SQLITE_STATIC);
                    sqlite3_bind_double(s.Get(), 3, static_cast<double>(std::get<float>(*value)));
                    break;
                case PrefKind::String:
                    sqlite3_bind_text(s.Get(), 2, kKindText, -1, SQLITE_STATIC);
                    s.BindText(3, std::get<std::string>(*value));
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
