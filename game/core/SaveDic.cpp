/*
 * Stores item counts as two parallel JSON arrays and reads them back through one strict parser.
 * Loading and validation share that parser, so they agree on which texts are acceptable. A
 * malformed text is refused as a whole, while single entries with nothing to restore are merely
 * left out.
 */
#include "game/core/SaveDic.h"

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace game {

namespace {
std::optional<std::map<ItemType, int32_t>> Parse(const std::string& text) {
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto keys = json.find("m_keys");
    const auto values = json.find("m_values");
    if (keys == json.end() || values == json.end() || !keys->is_array() || !values->is_array() ||
        keys->size() != values->size())
        return std::nullopt;
    std::map<ItemType, int32_t> out;
    for (size_t i = 0; i < keys->size(); ++i) {
        const auto& k = (*keys)[i];
        const auto& v = (*values)[i];
        if (!k.is_number_integer() || !v.is_number_integer()) return std::nullopt;
        const auto type = ItemTypeFromNumber(k.get<int64_t>());
        const auto count = v.get<int64_t>();
        // A count such as 3000000000 refuses the whole text, whereas a count of 0 or below only
        // skips its own entry.
        if (count > std::numeric_limits<int32_t>::max()) return std::nullopt;
        // Unknown kinds and empty counts carry nothing worth restoring.
        if (!type || count <= 0) continue;
        // When a kind appears twice, the later entry with a positive count wins.
        out[*type] = static_cast<int32_t>(count);
    }
    return out;
}
} // namespace

std::string SaveDic::ToJson() const {
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    // Both arrays are filled in the same pass, which keeps each count at the index of its kind.
    for (const auto& [type, count] : counts) {
        keys.push_back(static_cast<int32_t>(type));
        values.push_back(count);
    }
    nlohmann::ordered_json json;
    json["m_keys"] = std::move(keys);
    json["m_values"] = std::move(values);
    return json.dump();
}

SaveDic SaveDic::FromJson(const std::string& text) {
    SaveDic dic;
    if (auto parsed = Parse(text)) dic.counts = std::move(*parsed);
    return dic;
}

bool SaveDic::IsValidJson(const std::string& text) {
    // A valid map with two empty arrays returns true, which sets it apart from a broken text that
    // also loads as empty.
    return Parse(text).has_value();
}

} // namespace game
