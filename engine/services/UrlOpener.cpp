/*
 * Checks an address, records it as opened or refused and, with system opening on, starts the
 * opener program as a child process. Open asks Problem first; only an address that passes reaches
 * Spawn, which adds the new child to children_. Reap takes finished children off that list and
 * reports those that failed: the frame-end hook runs it without blocking, WaitForOpeners runs it
 * blocking.
 */
#include "engine/services/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"
#include "engine/services/ServiceLog.h"

extern char** environ;

namespace eng {

namespace {

constexpr const char* kService = "open address";

// The address as it can be shown on one line: control characters escaped, long ones cut.
std::string Printable(std::string_view url) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up do not compare as negative and get escaped; they pass
    // through unchanged. A newline becomes \x0a.
    for (unsigned char c : url.substr(0, 200)) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}

} // namespace

UrlOpener::UrlOpener(Engine& engine) : engine_(engine) {
    engine.AddPhaseHook(Phase::FrameEnd, "url-opener", hook_order::kUrlOpener,
                        [this](float) { Reap(false); });
}

// One pass without blocking, so a running opener does not hold up destruction. Call WaitForOpeners
// first if its result matters.
UrlOpener::~UrlOpener() {
    Reap(false);
}

std::string UrlOpener::Problem(std::string_view url) {
    std::string_view scheme;
    for (std::string_view s : {"https://", "market://", "itms-apps://"})
        if (url.substr(0, s.size()) == s) scheme = s;
    if (scheme.empty()) return "only https:// and app store addresses are opened";
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "it contains whitespace or control characters";
    const std::string_view rest = url.substr(scheme.size());
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return "it names no host";
    return {};
}

bool UrlOpener::Open(const std::string& url) {
    if (const std::string problem = Problem(url); !problem.empty()) {
        refused_.push_back(url);
        engine_.State<ServiceLog>().Report(kService, "refused \"" + Printable(url) + "\": " + problem);
        return false;
    }
    opened_.push_back(url);
    // The address stays in opened_ even when Spawn fails and the result is false.
    return !systemOpening_ || Spawn(url);
}

void UrlOpener::SetSystemOpening(bool enabled, std::string program) {
    systemOpening_ = enabled;
    program_ = std::move(program);
}

bool UrlOpener::Spawn(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets an empty standard input and does not share the program's own.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // argv takes pointers to non-const characters, hence the local copies.
    std::string program = program_, argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    // The error number is the return value and not errno, which is why strerror is given rc below.
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        engine_.State<ServiceLog>().Report(kService, "cannot start " + program_ + " for \"" + Printable(url) +
                                                         "\": " + std::strerror(rc));
        return false;
    }
    children_.push_back({pid, url});
    return true;
}

void UrlOpener::WaitForOpeners() {
    Reap(true);
}

void UrlOpener::Reap(bool wait) {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        pid_t r;
        // A signal can interrupt the wait before the child's state is known, so it is tried again.
        do
            r = waitpid(children_[i].pid, &status, wait ? 0 : WNOHANG);
        while (r < 0 && errno == EINTR);
        // 0 comes only with WNOHANG and means still running. The index moves on only here, since
        // erasing brings the next child into slot i.
        if (r == 0) {
            ++i;
            continue;
        }
        if (r > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            const std::string how = WIFEXITED(status)
                                        ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                        : "was ended by a signal";
            engine_.State<ServiceLog>().Report(kService, program_ + " " + how + " for \"" +
                                                             Printable(children_[i].url) + "\"");
        }
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace eng
