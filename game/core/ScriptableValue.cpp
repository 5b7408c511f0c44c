#include "game/core/ScriptableValue.h"

#include <array>
#include <string_view>

#include "game/core/DeviceServices.h"

namespace game {

bool ScriptableURL::Open() const {
    return Device::OpenUrl(value);
}

void ScriptableGroundRVButtonState::Fields(eng::FieldVisitor& v) {
    static constexpr std::array<std::string_view, 3> kNames{"customerRush", "doubleIncome", "both"};
    v.Enum("value", value, kNames);
}

} // namespace game
