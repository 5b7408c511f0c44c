// Reaching the engine's service stand-ins from game tests.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteConfig.h"

namespace test {

// Sets what the remote configuration holds ({"I_KEY": value, ...}), replacing what it held.
inline eng::RemoteConfig& SetRemote(eng::Engine& engine, const nlohmann::json& values) {
    auto& remote = engine.State<eng::RemoteConfig>();
    remote.LoadJsonText(values.dump(), "test");
    return remote;
}

// The design events sent so far whose name starts with `prefix`, in order.
inline std::vector<eng::AnalyticsEvent> DesignEvents(eng::Engine& engine, const std::string& prefix = "") {
    std::vector<eng::AnalyticsEvent> out;
    for (const auto& e : engine.State<eng::Analytics>().Events())
        if (e.type == eng::AnalyticsEvent::Type::Design && e.name.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

} // namespace test
