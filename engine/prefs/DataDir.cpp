/*
 * Finds and creates the per-user data folder, then guards it with a file lock. OpenDataDir reads
 * the environment and hands it to DataDirFor, which only builds the path. DataDirLock creates its
 * file inside that folder, so the folder must exist first. A lock object is Held exactly while it
 * owns an open descriptor.
 */
#include "engine/prefs/DataDir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace eng {

namespace fs = std::filesystem;

// The id must be relative, since appending an absolute path replaces everything before it. With id
// "game", "data" and "/home/u" give "/home/u/.local/share/game".
fs::path DataDirFor(const char* xdgDataHome, const char* home, const std::string& id) {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / id;
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / id;
    return {};
}

std::optional<fs::path> OpenDataDir(const std::string& id, std::string& error) {
    const char* home = std::getenv("HOME");
    // Declared outside the block because home may point into it until DataDirFor has run.
    std::string accountHome;
    // An unset, empty or relative HOME falls back to the account's password entry; if that lookup
    // fails, home becomes an empty string, which DataDirFor rejects.
    if (!home || home[0] != '/') {
        std::vector<char> buf(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
            accountHome = found->pw_dir;
        home = accountHome.c_str();
    }
    const fs::path dir = DataDirFor(std::getenv("XDG_DATA_HOME"), home, id);
    if (dir.empty()) {
        error = "no data directory: neither XDG_DATA_HOME nor HOME is an absolute path";
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot create the data directory " + dir.string() + ": " +
                (ec ? ec.message() : std::string("a file of that name is in the way"));
        return std::nullopt;
    }
    return dir;
}

DataDirLock::DataDirLock(const fs::path& dir, const ProgramName& program) {
    const fs::path file = dir / (program.id + ".lock");
    // Close-on-exec, so that a browser started from the game does not inherit and keep the lock.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        message_ = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        // With LOCK_NB this means another open of the file holds the lock; other errors leave the
        // status at Failed.
        if (err == EWOULDBLOCK) {
            status_ = Status::Busy;
            message_ = "another " + program.title + " is already running on " + dir.string();
        } else {
            message_ = "cannot lock " + file.string() + ": " + std::strerror(err);
        }
        return;
    }
    status_ = Status::Held;
    // The holder's process id, for whoever looks at the file; the lock itself is the flock.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Runs only once the lock is held, so a Busy process never wipes the holder's id. A failed
    // write still leaves the lock Held.
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd_, pid.data(), pid.size());
    }
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_); // closing the last descriptor releases the flock
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(other.fd_), status_(other.status_), message_(std::move(other.message_)) {
    // The source must forget the descriptor, or its destructor would close it and release the
    // lock.
    other.fd_ = -1;
    other.status_ = Status::Failed;
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        // Gives up any lock this object held before taking over the other's.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        status_ = other.status_;
        message_ = std::move(other.message_);
        other.fd_ = -1;
        other.status_ = Status::Failed;
    }
    return *this;
}

} // namespace eng
