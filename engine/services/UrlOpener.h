// Opening a web address in the system browser. Only "https://" addresses (and the app stores'
// "market://" and "itms-apps://" pages) with a host and without
// whitespace or control characters are accepted; anything else is refused and reported. Accepted
// addresses are recorded and, when system opening is on (off by default, so tests never start a
// browser), handed to the opener program as one argument through posix_spawnp: no shell ever
// sees the address.
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace eng {

class Engine;

class UrlOpener {
public:
    explicit UrlOpener(Engine& engine);
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // Why `url` is refused, or empty when it is acceptable.
    static std::string Problem(std::string_view url);
    static bool IsAcceptable(std::string_view url) { return Problem(url).empty(); }

    // True when accepted (and, with system opening on, the opener was started).
    bool Open(const std::string& url);
    const std::vector<std::string>& Opened() const { return opened_; }
    const std::vector<std::string>& Refused() const { return refused_; }

    void SetSystemOpening(bool enabled, std::string program = "xdg-open");
    bool SystemOpening() const { return systemOpening_; }
    // Blocks until every opener started so far has exited, reporting failures (tests, quit).
    void WaitForOpeners();
    size_t RunningOpeners() const { return children_.size(); }

private:
    struct Child {
        pid_t pid;
        std::string url;
    };
    bool Spawn(const std::string& url);
    void Reap(bool wait);

    Engine& engine_;
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
    bool systemOpening_ = false;
    std::string program_ = "xdg-open";
    std::vector<Child> children_;
};

} // namespace eng
