// Messages of the publisher and device stand-ins (refused input, malformed files, failures):
// kept per engine for tests and the inspector, and printed to stderr as they come unless quieted.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ServiceLog {
public:
    // One line: "<service>: <text>".
    void Report(std::string_view service, std::string_view text);
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    void SetEcho(bool echo) { echo_ = echo; }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    bool echo_ = true;
};

} // namespace eng
