// The preference store: 32-bit integers, 32-bit floats and text by key. A read of another kind
// than the one stored gives the caller's default. Save() makes everything written so far durable.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

enum class PrefKind { Int, Float, String };

struct PrefEntry {
    std::string key;
    std::variant<int32_t, float, std::string> value;
    PrefKind Kind() const { return static_cast<PrefKind>(value.index()); }
};

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual int32_t GetInt(const std::string& key, int32_t def = 0) const = 0;
    virtual float GetFloat(const std::string& key, float def = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Writes what changed since the last save; false when the write failed (nothing half-written).
    virtual bool Save() = 0;
    virtual std::vector<PrefEntry> Entries() const = 0; // sorted by key
};

// Values kept in memory; what tests use. Also the cache behind the SQLite store.
class MemoryPrefs : public Prefs {
public:
    int32_t GetInt(const std::string& key, int32_t def = 0) const override;
    float GetFloat(const std::string& key, float def = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& def = "") const override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool Save() override {
        ++saves_;
        return true;
    }
    std::vector<PrefEntry> Entries() const override;
    int SaveCount() const { return saves_; }
    // The value stored under `key`, or null.
    const std::variant<int32_t, float, std::string>* Find(const std::string& key) const;

protected:
    std::map<std::string, std::variant<int32_t, float, std::string>> values_;
    int saves_ = 0;
};

} // namespace eng
