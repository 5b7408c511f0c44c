// JSON as content is read and written: member order is kept, so reports and dumps follow the file.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

class ContentReport;

using Json = nlohmann::ordered_json;

// Reads and parses a file; a missing file or malformed JSON is reported under `displayName`.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string_view displayName,
                                 ContentReport& report);
// Parses text; malformed JSON is reported with its line and column.
std::optional<Json> ParseJson(std::string_view text, std::string_view displayName, ContentReport& report);

// JSON paths in reports: "objects[3].components[0].fields.Speed".
std::string JsonPathMember(std::string_view base, std::string_view key);
std::string JsonPathIndex(std::string_view base, size_t index);

} // namespace eng
