// Content JSON as text, laid out the way the content folder is written: objects one member per
// line, short lists of plain values on one line, two-space indentation and a final newline.
// Member order is kept; formatting formatted text changes nothing.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/Json.h"

namespace eng {

class ContentReport;

struct JsonFormatOptions {
    // A list of numbers, texts, booleans, nulls (or such lists) stays on one line while the whole
    // line, indentation and trailing comma included, is at most this many characters.
    size_t lineWidth = 100;
    int indent = 2;
};

// Deeper nesting than this is refused by FormatJsonText: no content file comes near it.
inline constexpr int kMaxJsonFormatDepth = 256;

std::string FormatJson(const Json& value, const JsonFormatOptions& options = {});

// Parses and formats `text`. Malformed JSON, a member named twice in one object (reading would
// keep only one of them) or nesting deeper than kMaxJsonFormatDepth is reported under
// `displayName` and gives nothing.
std::optional<std::string> FormatJsonText(std::string_view text, std::string_view displayName,
                                          ContentReport& report, const JsonFormatOptions& options = {});

// The shortest text that reads back to the same double; whole values keep a ".0" so a real
// number stays one, and very large or small ones use an exponent ("1.5e-7").
std::string FormatJsonNumber(double value);

} // namespace eng
