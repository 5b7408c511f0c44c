#include "engine/content/Json.h"

#include <fstream>
#include <sstream>

#include "engine/content/ContentReport.h"

namespace eng {

std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string_view displayName,
                                 ContentReport& report) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        report.Add(displayName, {}, "cannot be read (missing file?)");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), displayName, report);
}

std::optional<Json> ParseJson(std::string_view text, std::string_view displayName, ContentReport& report) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The byte offset points just past the offending character.
        size_t line = 1, column = 1;
        const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Keep the library's explanation, drop its own position prefix.
        if (auto pos = what.find(": syntax error"); pos != std::string::npos) what = what.substr(pos + 2);
        report.Add(displayName, {},
                   "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                       ": " + what);
        return std::nullopt;
    } catch (const Json::exception& e) {
        // A number beyond the range of a double ("1e400") is refused after the syntax was read;
        // the library names the number but not where it stands.
        std::string what = e.what();
        if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        report.Add(displayName, {}, "malformed JSON: " + what);
        return std::nullopt;
    }
}

std::string JsonPathMember(std::string_view base, std::string_view key) {
    std::string out(base);
    if (!out.empty()) out += '.';
    out += key;
    return out;
}

std::string JsonPathIndex(std::string_view base, size_t index) {
    return std::string(base) + "[" + std::to_string(index) + "]";
}

} // namespace eng
