/*
 * Holds integers and booleans by key and answers typed reads, falling back on the caller's
 * default. A load parses into a fresh map and replaces the held values only once the text has
 * proved to be a JSON object. Readiness is separate from loading: Start sets a due time, the
 * frame-start hook compares it with unscaled time, and the first frame to reach it sets ready_ and
 * runs the waiting callbacks.
 */
#include "engine/services/RemoteConfig.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"
#include "engine/services/ServiceLog.h"

namespace eng {

namespace {

constexpr const char* kService = "remote configuration";

// Clamps before the cast, because converting a floating value outside the target's range is
// undefined. 3000000000 comes out as 2147483647.
int32_t Saturate(long double v) {
    constexpr auto lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return static_cast<int32_t>(v);
}

} // namespace

// The hook captures this, so the object must stay at the same address for as long as the engine
// can run the hook.
RemoteConfig::RemoteConfig(Engine& engine) : engine_(engine) {
    engine.AddPhaseHook(Phase::FrameStart, "remote-config", hook_order::kRemoteConfig,
                        [this](float) { FrameStart(); });
}

bool RemoteConfig::LoadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // On some platforms a directory opens without error, so a good stream alone does not prove
    // that there was a file to read.
    if (!in || std::filesystem::is_directory(path, ec)) {
        engine_.State<ServiceLog>().Report(kService,
                                           "cannot read " + path + "; keeping the built-in defaults");
        return false;
    }
    return LoadJsonText(text.str(), path);
}

bool RemoteConfig::LoadJsonText(const std::string& text, const std::string& source) {
    auto& log = engine_.State<ServiceLog>();
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        log.Report(kService, source + " is not valid JSON; keeping the values held before");
        return false;
    }
    if (!doc.is_object()) {
        log.Report(kService, source +
                                 " must be an object of key -> integer or true/false; keeping the values "
                                 "held before");
        return false;
    }
    // Filled on the side and then moved over values_, so a load replaces the whole set: a key held
    // before but absent from the new document reads as its default again.
    std::map<std::string, std::variant<int32_t, bool>> loaded;
    std::vector<std::string> skipped;
    for (const auto& [key, v] : doc.items()) {
        // A number written with a fraction part still counts when it is whole: 5.0 is stored as 5,
        // while 5.5 is skipped.
        if (v.is_boolean())
            loaded[key] = v.get<bool>();
        else if (v.is_number_integer() && v.is_number_unsigned())
            loaded[key] = Saturate(static_cast<long double>(v.get<uint64_t>()));
        else if (v.is_number_integer())
            loaded[key] = Saturate(static_cast<long double>(v.get<int64_t>()));
        else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
                 std::trunc(v.get<double>()) == v.get<double>())
            loaded[key] = Saturate(v.get<double>()); // a whole number too long for 64 bits
        else
            skipped.push_back(key);
    }
    values_ = std::move(loaded);
    if (skipped.empty()) return true;
    // Names three skipped keys at most: with five skipped, the message lists three and ends "and 2
    // more".
    std::string names;
    for (size_t i = 0; i < skipped.size() && i < 3; ++i)
        names += (i ? ", \"" : "\"") + skipped[i] + "\"";
    if (skipped.size() > 3) names += " and " + std::to_string(skipped.size() - 3) + " more";
    log.Report(kService, source + ": " + std::to_string(skipped.size()) +
                             " entries are neither whole numbers nor true/false and use their defaults (" +
                             names + ")");
    return false;
}

int32_t RemoteConfig::GetInt(const std::string& key, int32_t def) const {
    // Recorded before the search, so keys that fall back on the default are listed too. This makes
    // even a const read change the object.
    lookups_.Push(key);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

bool RemoteConfig::GetBool(const std::string& key, bool def) const {
    lookups_.Push(key);
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<bool>(&it->second);
    return v ? *v : def;
}

void RemoteConfig::Start(float delaySeconds) {
    if (started_) return;
    started_ = true;
    // A delay that is infinite or not a number also becomes 0, as readiness would otherwise never
    // come.
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0.0;
    readyAt_ = engine_.GetTime().unscaledTime + delay;
}

void RemoteConfig::OnReady(std::function<void()> fn) {
    if (!fn) return;
    if (ready_)
        fn();
    else
        waiting_.push_back(std::move(fn));
}

void RemoteConfig::FrameStart() {
    // The small tolerance lets a frame that falls short of readyAt_ by a rounding error count as
    // having reached it.
    if (!started_ || ready_ || engine_.GetTime().unscaledTime + 1e-6 < readyAt_) return;
    ready_ = true;
    // Callbacks added from inside a callback run at once (ready_ is already set).
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& fn : waiting)
        fn();
}

} // namespace eng
