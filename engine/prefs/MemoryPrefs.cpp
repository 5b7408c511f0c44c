/*
 * Keeps preferences in one ordered map of variants, so a key holds a single value whose type
 * travels with it. Getters neither insert nor convert, and setters replace value and type
 * together.
 */
#include "engine/prefs/Prefs.h"

namespace eng {

int32_t MemoryPrefs::GetInt(const std::string& key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // The type must match exactly: a stored float 3.0f yields `def` here, not 3.
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return def;
}

float MemoryPrefs::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string MemoryPrefs::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

void MemoryPrefs::SetInt(const std::string& key, int32_t value) {
    values_[key] = value;
}
void MemoryPrefs::SetFloat(const std::string& key, float value) {
    values_[key] = value;
}
void MemoryPrefs::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}
bool MemoryPrefs::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}
void MemoryPrefs::DeleteKey(const std::string& key) {
    // An absent key is no error; nothing changes.
    values_.erase(key);
}
void MemoryPrefs::DeleteAll() {
    values_.clear();
}

// The pointer aims into the map, so erasing this key or clearing the map invalidates it.
// SqlitePrefs::Save() takes null as the sign to delete the row.
const std::variant<int32_t, float, std::string>* MemoryPrefs::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::vector<PrefEntry> MemoryPrefs::Entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    // Map order is bytewise, so "Z" comes before "a".
    for (const auto& [k, v] : values_)
        out.push_back({k, v});
    return out;
}

} // namespace eng
