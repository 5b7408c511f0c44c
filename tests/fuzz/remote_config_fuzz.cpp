// The remote configuration's text. Whatever arrives, a read gives the value sent when it is a
// whole number (saturated into 32 bits) and the caller's default otherwise; text that is not an
// object keeps what was held before; every tunable of the game stays inside its sane range; and
// the first world plays on with it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/RemoteConfig.h"
#include "game/core/DVR.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr int32_t kDefault = -123457; // a default no saturated value can be mistaken for

// What a read of `v` must give, worked out from the JSON value itself.
std::optional<int32_t> ExpectedInt(const nlohmann::json& v) {
    constexpr long double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    long double n;
    if (v.is_number_unsigned())
        n = static_cast<long double>(v.get<uint64_t>());
    else if (v.is_number_integer())
        n = static_cast<long double>(v.get<int64_t>());
    else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
             std::trunc(v.get<double>()) == v.get<double>())
        n = v.get<double>();
    else
        return std::nullopt;
    return static_cast<int32_t>(std::clamp(n, lo, hi));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::Game game;
    eng::Engine& engine = game.GetEngine();
    auto& remote = engine.State<eng::RemoteConfig>();
    // What an earlier launch left: kept when the new text is not an object.
    remote.LoadJsonText(R"({"I_CLOWNFISH_PRICE": 81})", "earlier");
    remote.LoadJsonText(text, "fuzz");

    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        RK_FUZZ_CHECK(remote.GetInt("I_CLOWNFISH_PRICE", kDefault) == 81,
                      "a text that is not an object dropped the values held before");
        return 0;
    }
    for (const auto& [key, v] : doc.items()) {
        const auto expected = ExpectedInt(v);
        const int32_t got = remote.GetInt(key, kDefault);
        RK_FUZZ_CHECK(got == expected.value_or(kDefault),
                      "'" + key + "' = " + v.dump() + " reads as " + std::to_string(got));
        const bool flag = remote.GetBool(key, false), flagOther = remote.GetBool(key, true);
        if (v.is_boolean())
            RK_FUZZ_CHECK(flag == v.get<bool>() && flagOther == v.get<bool>(),
                          "'" + key + "' = " + v.dump() + " as a flag");
        else
            RK_FUZZ_CHECK(!flag && flagOther, "'" + key + "' = " + v.dump() + " is a flag");
    }

    for (const game::DVR::Entry& e : game::DVR::Table()) {
        const int32_t value = game::DVR::Get().*e.field;
        RK_FUZZ_CHECK(value >= e.min && value <= e.max, "tunable " + std::string(e.name) + " = " +
                                                            std::to_string(value) + " is outside its range");
        if (!doc.contains("I_" + std::string(e.name)))
            RK_FUZZ_CHECK(value == e.def, "tunable " + std::string(e.name) + " left out but not its default");
    }

    remote.Start(0.0f);
    game.Start();
    for (int frame = 0; frame < 150; ++frame) {
        game.Frame();
        fuzz::CheckInvariants(engine, {}, "frame " + std::to_string(frame));
    }
    return 0;
}
