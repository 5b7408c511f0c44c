// The keys of the UI: the player's switches.
#pragma once
#include "game/core/SaveKeys.h"

namespace game {

inline constexpr SaveKeyDecl kUiSaveKeys[] = {
    {"Vibrate", SaveKind::Bool},
    {"Sound", SaveKind::Bool},
    {"Music", SaveKind::Bool},
    {"SeenMermaid", SaveKind::Bool},
};

} // namespace game
