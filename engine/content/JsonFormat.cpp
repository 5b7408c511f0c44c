#include "engine/content/JsonFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/content/ContentReport.h"

namespace eng {

namespace {

std::string ScalarText(const Json& v) {
    if (v.is_number_float()) return FormatJsonNumber(v.get<double>());
    if (v.is_discarded()) return "null";
    // Texts keep their characters; only quotes, backslashes and control characters are escaped.
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Characters as a reader counts them: UTF-8 continuation bytes do not start one.
size_t Columns(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A list of plain values (or of such lists) on one line; nothing when it holds an object.
std::optional<std::string> OneLine(const Json& v) {
    if (!v.is_array()) {
        if (v.is_object() || v.is_binary()) return std::nullopt;
        return ScalarText(v);
    }
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) {
        auto element = OneLine(v[i]);
        if (!element) return std::nullopt;
        if (i > 0) out += ", ";
        out += *element;
    }
    out += ']';
    return out;
}

class Layout {
public:
    explicit Layout(const JsonFormatOptions& options) : options_(options) {}

    // Appends `v`, which starts at `column` of a line that was indented `depth` levels; a comma
    // follows it when `comma` is set (the caller writes it).
    void Value(const Json& v, int depth, size_t column, bool comma) {
        if (v.is_object() && !v.empty()) return Object(v, depth);
        if (v.is_array() && !v.empty()) {
            if (auto line = OneLine(v);
                line && column + Columns(*line) + (comma ? 1 : 0) <= options_.lineWidth) {
                out += *line;
                return;
            }
            return Array(v, depth);
        }
        if (v.is_object())
            out += "{}";
        else if (v.is_array())
            out += "[]";
        else
            out += ScalarText(v);
    }

    std::string out;

private:
    void Object(const Json& v, int depth) {
        out += "{\n";
        size_t i = 0;
        for (const auto& [key, member] : v.items()) {
            const size_t start = Indent(depth + 1);
            const std::string name = Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += name;
            out += ": ";
            const bool comma = ++i < v.size();
            Value(member, depth + 1, start + Columns(name) + 2, comma);
            out += comma ? ",\n" : "\n";
        }
        Indent(depth);
        out += '}';
    }

    void Array(const Json& v, int depth) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            const size_t start = Indent(depth + 1);
            const bool comma = i + 1 < v.size();
            Value(v[i], depth + 1, start, comma);
            out += comma ? ",\n" : "\n";
        }
        Indent(depth);
        out += ']';
    }

    size_t Indent(int depth) {
        const size_t n = static_cast<size_t>(depth) * static_cast<size_t>(std::max(options_.indent, 0));
        out.append(n, ' ');
        return n;
    }

    const JsonFormatOptions& options_;
};

// Walks the text as the reader does and stops at what formatting would lose or could not
// handle: a member named twice in one object (the reader keeps one of them) and extreme nesting.
class ShapeCheck : public nlohmann::json_sax<Json> {
public:
    std::string problem;
    std::string problemPath;

    bool null() override { return Done(); }
    bool boolean(bool) override { return Done(); }
    bool number_integer(number_integer_t) override { return Done(); }
    bool number_unsigned(number_unsigned_t) override { return Done(); }
    bool number_float(number_float_t, const string_t&) override { return Done(); }
    bool string(string_t&) override { return Done(); }
    bool binary(binary_t&) override { return Done(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        Frame& top = frames_.back();
        top.key = name;
        if (top.keys.insert(name).second) return true;
        // Quoted and escaped: the name comes from the file and may hold control characters.
        problem = "the member " + Json(name).dump(-1, ' ', true, Json::error_handler_t::replace) +
                  " appears twice in one object; only one would be kept";
        problemPath = Path();
        return false;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Frame {
        bool object = false;
        size_t index = 0;
        std::string key;
        std::unordered_set<std::string> keys;
    };

    bool Open(bool object) {
        if (frames_.size() >= static_cast<size_t>(kMaxJsonFormatDepth)) {
            // No path: it would be hundreds of steps long.
            problem = "nested deeper than " + std::to_string(kMaxJsonFormatDepth) + " levels";
            return false;
        }
        frames_.push_back({object, 0, {}, {}});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        return Done();
    }
    // One value is complete: the list holding it moves on to its next element.
    bool Done() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
        return true;
    }
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_)
            path = f.object ? JsonPathMember(path, f.key) : JsonPathIndex(path, f.index);
        return path;
    }

    std::vector<Frame> frames_;
};

} // namespace

std::string FormatJson(const Json& value, const JsonFormatOptions& options) {
    Layout layout(options);
    layout.Value(value, 0, 0, false);
    layout.out += '\n';
    return std::move(layout.out);
}

std::optional<std::string> FormatJsonText(std::string_view text, std::string_view displayName,
                                          ContentReport& report, const JsonFormatOptions& options) {
    ShapeCheck check;
    if (!Json::sax_parse(text.begin(), text.end(), &check)) {
        if (!check.problem.empty()) {
            report.Add(displayName, check.problemPath, check.problem);
            return std::nullopt;
        }
        // Malformed: the engine's reader says where.
        auto parsed = ParseJson(text, displayName, report);
        if (parsed) report.Add(displayName, {}, "cannot be read as JSON");
        return std::nullopt;
    }
    auto parsed = ParseJson(text, displayName, report);
    if (!parsed) return std::nullopt;
    return FormatJson(*parsed, options);
}

std::string FormatJsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    // Shortest digits first ("d.ddde+XX"), then laid out as a reader expects a number.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    std::string_view exponent = sci.substr(e + 1);
    if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
    int exp10 = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp10);

    // The value is 0.<digits> times ten to the `point`.
    const int k = static_cast<int>(digits.size());
    const int point = exp10 + 1;
    constexpr int kMaxFixed = 15, kMinFixed = -4;
    if (k <= point && point <= kMaxFixed) {
        out += digits;
        out.append(static_cast<size_t>(point - k), '0');
        out += ".0";
    } else if (0 < point && point <= kMaxFixed) {
        out += digits.substr(0, static_cast<size_t>(point));
        out += '.';
        out += digits.substr(static_cast<size_t>(point));
    } else if (kMinFixed < point && point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else {
        out += digits.front();
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(exp10);
    }
    return out;
}

} // namespace eng
