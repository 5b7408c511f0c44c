// Messages of the publisher and device stand-ins (refused input, malformed files, failures):
// the most recent kept per engine for tests and the inspector, and each printed to stderr as it
// comes unless quieted.
#pragma once
#include <string>
#include <string_view>

#include "engine/services/RecentList.h"

namespace eng {

class ServiceLog {
public:
    // One line: "<service>: <text>".
    void Report(std::string_view service, std::string_view text);
    static constexpr size_t kKeptLines = 512;
    const RecentList<std::string>& Lines() const { return lines_; }
    // Among the lines kept.
    bool Contains(std::string_view fragment) const;
    void SetEcho(bool echo) { echo_ = echo; }
    void Clear() { lines_.Clear(); }

private:
    RecentList<std::string> lines_{kKeptLines};
    bool echo_ = true;
};

} // namespace eng
