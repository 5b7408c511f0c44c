/*
 * Converts between the game's value types and what the preference store holds, checking what it
 * reads. Booleans go through integers, arrays through JSON text and date-times through ISO text.
 * Readers don't write anything back, so a bad value stays in the store until a setter replaces it.
 */
#include "game/core/SaveData.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

namespace game {

bool SaveData::GetBool(const eng::Prefs& prefs, const std::string& key, bool def) {
    // A stored integer other than 1, such as 2, reads as false even when the default is true.
    return prefs.GetInt(key, def ? 1 : 0) == 1;
}

void SaveData::SetBool(eng::Prefs& prefs, const std::string& key, bool value) {
    prefs.SetInt(key, value ? 1 : 0);
}

std::vector<int32_t> SaveData::GetIntArray(const eng::Prefs& prefs, const std::string& key, size_t length,
                                           int32_t fill) {
    const std::vector<int32_t> fallback(length, fill);
    if (!prefs.HasKey(key)) return fallback;
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an array and so takes the fallback below.
    const auto json = nlohmann::json::parse(prefs.GetString(key), nullptr, false);
    if (!json.is_array()) return fallback;
    // The result has the stored array's own length, which may differ from `length`; callers that
    // index by a fixed size must check it. One bad element drops the whole array in favour of the
    // fallback.
    std::vector<int32_t> out;
    out.reserve(json.size());
    for (const auto& v : json) {
        // Read through the kind the parser chose: a huge unsigned number must not wrap into range.
        if (v.is_number_unsigned()) {
            const auto n = v.get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return fallback;
            out.push_back(static_cast<int32_t>(n));
            continue;
        }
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
    // The current format is tried first; the older one is only read when that fails.
    if (auto iso = eng::DateTime::Parse(text)) return iso;
    // "12/22/2026 20:48:18" and "12/22/2026 8:48:18 PM": the invariant form of older stores. Read by
    // hand, digit by digit: a scanner would also take signs, blanks inside fields and any letters
    // for the day half.
    size_t pos = 0;
    // Reads at most maxDigits digits and leaves pos after them, so a longer run fails at the next
    // literal: in "123/" the month takes 12 and '/' then meets 3. With at most four digits the int
    // can't overflow.
    auto number = [&](size_t minDigits, size_t maxDigits, int& out) {
        size_t n = 0;
        out = 0;
        while (n < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            out = out * 10 + (text[pos++] - '0');
            ++n;
        }
        return n >= minDigits;
    };
    auto literal = [&](char c) { return pos < text.size() && text[pos++] == c; };
    int mo, d, y, h, mi, s;
    if (!number(1, 2, mo) || !literal('/') || !number(1, 2, d) || !literal('/') || !number(4, 4, y) ||
        !literal(' ') || !number(1, 2, h) || !literal(':') || !number(2, 2, mi) || !literal(':') ||
        !number(2, 2, s))
        return std::nullopt;
    // Text left after the seconds must be exactly an AM or PM marker, and the hour must then fit a
    // 12-hour clock.
    if (pos != text.size()) {
        const std::string marker = text.substr(pos);
        const bool am = marker == " AM" || marker == " am";
        const bool pm = marker == " PM" || marker == " pm";
        if ((!am && !pm) || h < 1 || h > 12) return std::nullopt;
        // The remainder maps 12 to 0 before the half day is added: 12 AM gives 0, 12 PM gives 12
        // and 8 PM gives 20.
        h = h % 12 + (pm ? 12 : 0);
    }
    char iso[40];
    // Padded to the ISO layout and parsed again, so the older form ends in the same parser as the
    // current one.
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
    return eng::DateTime::Parse(iso);
}

float SaveData::GetCheckedFloat(const eng::Prefs& prefs, const std::string& key, float min, float max,
                                float def) {
    const float v = prefs.GetFloat(key, def);
    // The upper bound is exclusive, so v equal to max gives the default. The default itself is not
    // checked against the range.
    return std::isfinite(v) && v >= min && v < max ? v : def;
}

} // namespace game
