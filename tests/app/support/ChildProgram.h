// Runs the real reefkeeper program as a child process for tests of what only a whole process
// shows (signals, the working directory, where content is found): its output is read through
// pipes, and every wait has a deadline instead of a sleep.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

inline std::filesystem::path ProgramPath() {
    return std::filesystem::path(RK_TEST_BINARY_DIR) / "app" / "reefkeeper";
}

class ChildProgram {
public:
    // Starts `program` with `args` in `workDir`; `env` entries ("NAME=value") are added to ours.
    ChildProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& workDir, const std::vector<std::string>& env = {}) {
        // Everything the child needs is built before the fork: after it, only calls that are safe
        // in a copy of a threaded process.
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e)
            envText.emplace_back(*e);
        for (const std::string& e : env) {
            const std::string name = e.substr(0, e.find('=') + 1);
            std::erase_if(envText, [&](const std::string& t) { return t.rfind(name, 0) == 0; });
            envText.push_back(e);
        }
        std::vector<char*> envp;
        for (std::string& e : envText)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argText{program.string()};
        argText.insert(argText.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argText)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            if (chdir(workDir.c_str()) != 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~ChildProgram() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int sig) { kill(pid_, sig); }

    // Reads output until stdout holds `text`; false when the deadline passes or the output ends.
    bool WaitForOutput(const std::string& text, std::chrono::seconds deadline = std::chrono::seconds(60)) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (stdout_.find(text) == std::string::npos) {
            if (!ReadSome(until)) return false;
        }
        return true;
    }

    // Reads everything up to the end and reaps the child; its exit code, or -1 when it did not
    // exit normally (signalled) or outlived the deadline.
    int Wait(std::chrono::seconds deadline = std::chrono::seconds(60)) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (ReadSome(until)) {
        }
        int status = 0;
        if (waitpid(pid_, &status, std::chrono::steady_clock::now() < until ? 0 : WNOHANG) != pid_) return -1;
        status_ = status;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Stdout() const { return stdout_; }
    const std::string& Stderr() const { return stderr_; }

private:
    bool ReadSome(std::chrono::steady_clock::time_point until) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        const int n = (out_ >= 0) + (err_ >= 0);
        if (n == 0) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (out_ < 0) fds[0].fd = -1;
        if (err_ < 0) fds[1].fd = -1;
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) return false;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            int& fd = i == 0 ? out_ : err_;
            char buf[4096];
            const ssize_t got = read(fd, buf, sizeof buf);
            if (got <= 0) {
                close(fd);
                fd = -1;
            } else {
                (i == 0 ? stdout_ : stderr_).append(buf, static_cast<size_t>(got));
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    int status_ = -1;
    std::string stdout_, stderr_;
};

} // namespace testsupport
