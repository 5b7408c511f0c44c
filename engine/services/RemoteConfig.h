// The publisher's remote configuration, as a stand-in: integers and booleans by key with the
// caller's defaults, read from an optional JSON file (an object of key -> integer or true/false).
// The loaded values stand for what the service holds from earlier launches, so reads give them at
// once; IsInitialised() turns true `delay` seconds of engine (unscaled) time after Start(), and the
// once-ready callbacks run then, at the start of that frame, never inside Start().
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/services/RecentList.h"

namespace eng {

class Engine;

class RemoteConfig {
public:
    explicit RemoteConfig(Engine& engine);

    // A missing file is not an error (false, no message). Malformed input gives one message in the
    // ServiceLog and keeps the values held before; entries of another type than integer or boolean
    // are skipped (their keys read as defaults). True when every entry was taken.
    bool LoadFile(const std::string& path);
    bool LoadJsonText(const std::string& text, const std::string& source = "remote configuration");

    // Integers beyond 32 bits saturate. A key of the other type gives the default.
    int32_t GetInt(const std::string& key, int32_t def) const;
    bool GetBool(const std::string& key, bool def) const;
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    // The keys read, in order, for tests of what the game asks for: the most recent ones, as the
    // game reads its tunables again at every world it enters.
    static constexpr size_t kKeptLookups = 1024;
    const RecentList<std::string>& Lookups() const { return lookups_; }

    // Counts the delay from now; calls after the first change nothing. A negative delay is 0.
    void Start(float delaySeconds);
    bool IsStarted() const { return started_; }
    bool IsInitialised() const { return ready_; }
    // Before initialisation: runs once when it happens, in order of adding. After: runs at once.
    void OnReady(std::function<void()> fn);

private:
    void FrameStart();

    Engine& engine_;
    std::map<std::string, std::variant<int32_t, bool>> values_;
    bool started_ = false;
    bool ready_ = false;
    double readyAt_ = 0.0;
    std::vector<std::function<void()>> waiting_;
    mutable RecentList<std::string> lookups_{kKeptLookups};
};

} // namespace eng
