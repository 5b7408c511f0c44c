/*
 * Builds each message as one line, with line breaks in the text turned into spaces, echoes it to
 * stderr unless quieted, then moves it into the bounded list that Contains searches.
 */
#include "engine/services/ServiceLog.h"

#include <cstdio>

namespace eng {

void ServiceLog::Report(std::string_view service, std::string_view text) {
    std::string line;
    line.reserve(service.size() + 2 + text.size());
    line.append(service).append(": ");
    for (char c : text)
        line += c == '\n' || c == '\r' ? ' ' : c;
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.Push(std::move(line));
}

bool ServiceLog::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace eng
