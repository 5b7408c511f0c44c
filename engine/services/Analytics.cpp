#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/services/ServiceLog.h"

namespace eng {

namespace {
constexpr const char* kService = "analytics";

const char* StatusName(ProgressionStatus s) {
    switch (s) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    default:
        return "Undefined";
    }
}
} // namespace

Analytics::Analytics(Engine& engine) : engine_(engine) {}

Analytics::~Analytics() {
    CloseLog();
}

void Analytics::CloseLog() {
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = -1;
    logPath_.clear();
}

bool Analytics::SetLogFile(const std::string& path) {
    CloseLog();
    logFailed_ = false;
    if (path.empty()) return true;
    auto refuse = [&](const std::string& why) {
        engine_.State<ServiceLog>().Report(kService, "cannot open the event log " + path + ": " + why +
                                                         "; events stay in memory only");
        return false;
    };
    // Only a regular file is appended to: a pipe would block the start until someone reads it, and
    // a device is not ours to write. Checked before opening and again on what was opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refuse("not a regular file");
    logFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (logFd_ < 0) return refuse(std::strerror(errno));
    if (::fstat(logFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        CloseLog();
        return refuse("not a regular file");
    }
    logPath_ = path;
    return true;
}

void Analytics::DesignEvent(const std::string& name, std::optional<float> value) {
    if (name.empty()) {
        engine_.State<ServiceLog>().Report(kService, "a design event without a name was refused");
        return;
    }
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Design;
    e.name = name;
    e.value = value;
    Record(std::move(e));
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::vector<std::string>& levels,
                                 std::optional<int32_t> score) {
    std::string joined;
    bool emptyLevel = false;
    for (const auto& l : levels) {
        emptyLevel |= l.empty();
        joined += (joined.empty() ? "" : ":") + l;
    }
    const char* problem = nullptr;
    // Undefined is a status the service takes like the others: the game sends it.
    if (levels.empty() || levels.size() > 3)
        problem = "needs one to three levels";
    else if (emptyLevel)
        problem = "has an empty level";
    if (problem) {
        engine_.State<ServiceLog>().Report(kService,
                                           "progression event \"" + joined + "\" " + problem + "; refused");
        return;
    }
    AnalyticsEvent e;
    e.type = AnalyticsEvent::Type::Progression;
    e.name = std::move(joined);
    e.status = status;
    e.levels = levels;
    e.score = score;
    Record(std::move(e));
}

std::string Analytics::ToJsonLine(const AnalyticsEvent& e) {
    nlohmann::ordered_json j;
    j["frame"] = e.frame;
    j["time"] = e.time;
    if (e.type == AnalyticsEvent::Type::Design) {
        j["type"] = "design";
        j["name"] = e.name;
        if (e.value) j["value"] = *e.value; // a non-finite value is written as null
    } else {
        j["type"] = "progression";
        j["status"] = StatusName(e.status);
        j["levels"] = e.levels;
        if (e.score) j["score"] = *e.score;
    }
    j["initialised"] = e.initialised;
    j["consent"] = e.consent;
    // Replace invalid UTF-8 rather than throw: event names are built from game data.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Analytics::Record(AnalyticsEvent e) {
    e.frame = engine_.GetTime().frame;
    e.time = engine_.GetTime().time;
    e.initialised = initialised_;
    e.consent = consent_;
    if (logFd_ >= 0) {
        // One write per line with O_APPEND: each line reaches the file whole, at once.
        const std::string line = ToJsonLine(e) + "\n";
        size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(logFd_, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done < line.size() && !logFailed_) {
            logFailed_ = true; // said once, not for every event that follows
            engine_.State<ServiceLog>().Report(kService, "writing the event log " + logPath_ +
                                                             " failed: " + std::strerror(errno) +
                                                             "; events stay in memory");
        }
    }
    events_.Push(std::move(e));
}

} // namespace eng
