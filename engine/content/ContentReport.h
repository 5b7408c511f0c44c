// Problems found in content, one line each: "<file>: <JSON path>: <message>". Identical lines are
// kept once, so a faulty template instantiated a hundred times is reported once.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace eng {

class ContentReport {
public:
    void Add(std::string_view file, std::string_view path, std::string_view message);
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Empty() const { return lines_.empty(); }
    size_t Size() const { return lines_.size(); }
    void Clear();

    // Receives every new line as it is added (the programs print them).
    std::function<void(const std::string&)> onLine;

private:
    std::vector<std::string> lines_;
    std::unordered_set<std::string> seen_;
};

} // namespace eng
