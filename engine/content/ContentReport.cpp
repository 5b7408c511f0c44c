/*
 * Joins the non-empty parts of a problem into one line and keeps it in order of arrival, unless
 * the set shows it was added before.
 */
#include "engine/content/ContentReport.h"

namespace eng {

void ContentReport::Add(std::string_view file, std::string_view path, std::string_view message) {
    std::string line;
    for (std::string_view part : {file, path})
        if (!part.empty()) {
            line += part;
            line += ": ";
        }
    line += message;
    if (!seen_.insert(line).second) return;
    lines_.push_back(line);
    if (onLine) onLine(lines_.back());
}

// Emptying the set as well lets a problem that still exists be reported again.
void ContentReport::Clear() {
    lines_.clear();
    seen_.clear();
}

} // namespace eng
