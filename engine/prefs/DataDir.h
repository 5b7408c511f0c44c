// The game's folder in the user's data directory, and the lock that keeps a second game process
// from writing the same store at the same time.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

// $XDG_DATA_HOME/reefkeeper when that is an absolute path, else $HOME/.local/share/reefkeeper;
// empty when neither is usable. Pure, so tests can pass any environment.
std::filesystem::path DataDirFor(const char* xdgDataHome, const char* home);

// Resolves the folder from the environment (falling back to the account's home directory) and
// creates it. Nothing and a one-line reason in `error` when that fails.
std::optional<std::filesystem::path> OpenDataDir(std::string& error);

// An exclusive flock on "reefkeeper.lock" in the folder, held until destruction (or the process
// ends). Never blocks: a folder already locked by another process gives Busy.
class DataDirLock {
public:
    enum class Status { Held, Busy, Failed };

    explicit DataDirLock(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    Status GetStatus() const { return status_; }
    bool Held() const { return status_ == Status::Held; }
    // For Busy: "another Reefkeeper is already running on <dir>"; for Failed, the reason.
    const std::string& Message() const { return message_; }

private:
    int fd_ = -1;
    Status status_ = Status::Failed;
    std::string message_;
};

} // namespace eng
