/*
 * Opens URL values through the device services and reads the boost state by name.
 */
#include "game/core/ScriptableValue.h"

#include <array>
#include <string_view>

#include "engine/core/Engine.h"
#include "game/core/DeviceServices.h"

namespace game {

bool ScriptableURL::Open(eng::Engine& engine) const {
    return device::OpenUrl(engine, value);
}

void ScriptableGroundRVButtonState::Fields(eng::FieldVisitor& v) {
    // Order must follow GroundRVButtonStateEnum: customerRush 0, doubleIncome 1, both 2.
    static constexpr std::array<std::string_view, 3> kNames{"customerRush", "doubleIncome", "both"};
    v.Enum("value", value, kNames);
}

} // namespace game
