// The program's folder in the user's data directory, and the lock that keeps a second process of
// the program from writing the same store at the same time. The program gives its name.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

struct ProgramName {
    std::string id;    // names the data folder and the lock file ("game" -> "game/", "game.lock")
    std::string title; // names the program in messages ("Game")
};

// $XDG_DATA_HOME/<id> when that is an absolute path, else $HOME/.local/share/<id>; empty when
// neither is usable. Pure, so tests can pass any environment.
std::filesystem::path DataDirFor(const char* xdgDataHome, const char* home, const std::string& id);

// Resolves the folder from the environment (falling back to the account's home directory) and
// creates it. Nothing and a one-line reason in `error` when that fails.
std::optional<std::filesystem::path> OpenDataDir(const std::string& id, std::string& error);

// An exclusive flock on "<id>.lock" in the folder, held until destruction (or the process ends).
// Never blocks: a folder already locked by another process gives Busy.
class DataDirLock {
public:
    enum class Status { Held, Busy, Failed };

    DataDirLock(const std::filesystem::path& dir, const ProgramName& program);
    ~DataDirLock();
    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    Status GetStatus() const { return status_; }
    bool Held() const { return status_ == Status::Held; }
    // For Busy: "another <title> is already running on <dir>"; for Failed, the reason.
    const std::string& Message() const { return message_; }

private:
    int fd_ = -1;
    Status status_ = Status::Failed;
    std::string message_;
};

} // namespace eng
