#include "game/core/SaveData.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

namespace game {

bool SaveData::GetBool(const eng::Prefs& prefs, const std::string& key, bool def) {
    return prefs.GetInt(key, def ? 1 : 0) == 1;
}

void SaveData::SetBool(eng::Prefs& prefs, const std::string& key, bool value) {
    prefs.SetInt(key, value ? 1 : 0);
}

std::vector<int32_t> SaveData::GetIntArray(const eng::Prefs& prefs, const std::string& key, size_t length,
                                           int32_t fill) {
    const std::vector<int32_t> fallback(length, fill);
    if (!prefs.HasKey(key)) return fallback;
    const auto json = nlohmann::json::parse(prefs.GetString(key), nullptr, false);
    if (!json.is_array()) return fallback;
    std::vector<int32_t> out;
    out.reserve(json.size());
    for (const auto& v : json) {
        if (!v.is_number_integer()) return fallback;
        const auto n = v.get<int64_t>();
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            return fallback;
        out.push_back(static_cast<int32_t>(n));
    }
    return out;
}

void SaveData::SetIntArray(eng::Prefs& prefs, const std::string& key, const std::vector<int32_t>& values) {
    prefs.SetString(key, nlohmann::json(values).dump());
}

std::optional<eng::DateTime> SaveData::GetDateTime(const eng::Prefs& prefs, const std::string& key) {
    if (!prefs.HasKey(key)) return std::nullopt;
    return ParseDateTime(prefs.GetString(key));
}

void SaveData::SetDateTime(eng::Prefs& prefs, const std::string& key, eng::DateTime value) {
    prefs.SetString(key, FormatDateTime(value));
}

std::string SaveData::FormatDateTime(eng::DateTime value) {
    return value.ToText();
}

std::optional<eng::DateTime> SaveData::ParseDateTime(const std::string& text) {
    if (auto iso = eng::DateTime::Parse(text)) return iso;
    // "12/22/2026 20:48:18" and "12/22/2026 8:48:18 PM": the invariant form of older stores.
    int mo, d, y, h, mi, s, n = 0;
    char ampm[3] = {};
    const int got = std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &s, &n);
    if (got != 6) return std::nullopt;
    std::string rest = text.substr(static_cast<size_t>(n));
    if (!rest.empty()) {
        if (std::sscanf(rest.c_str(), " %2[APMapm]", ampm) != 1 || h < 1 || h > 12) return std::nullopt;
        const bool pm = ampm[0] == 'P' || ampm[0] == 'p';
        if (rest != std::string(" ") + ampm) return std::nullopt;
        h = h % 12 + (pm ? 12 : 0);
    }
    char iso[40];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
    return eng::DateTime::Parse(iso);
}

float SaveData::GetCheckedFloat(const eng::Prefs& prefs, const std::string& key, float min, float max,
                                float def) {
    const float v = prefs.GetFloat(key, def);
    return std::isfinite(v) && v >= min && v < max ? v : def;
}

} // namespace game
