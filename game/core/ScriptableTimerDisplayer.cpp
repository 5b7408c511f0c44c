/*
 * Polls a timer asset each frame and writes its remaining time to a label, only when the formatted
 * text differs from the last.
 */
#include "game/core/ScriptableTimerDisplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "game/ui/UiBindings.h"

namespace game {

std::string ScriptableTimerDisplayer::Format(double remainingSeconds) {
    const double r = std::isfinite(remainingSeconds) && remainingSeconds > 0.0 ? remainingSeconds : 0.0;
    // The cap keeps the cast within the range of long long.
    const auto whole = static_cast<long long>(std::floor(std::min(r, 9.0e15)));
    char buf[32];
    // 90061 seconds is 25 h 1 min 1 s and shows as "01:01:01".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", whole / 3600 % 24, whole / 60 % 60, whole % 60);
    return buf;
}

void ScriptableTimerDisplayer::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "text", text);
    FieldAsset(v, "timer", timer, "ScriptableTimer");
}

void ScriptableTimerDisplayer::OnUpdate() {
    const ScriptableTimer* t = timer.Get();
    if (!t) return;
    std::string next = Format(t->Remaining(GetEngine()));
    if (next == shown) return;
    shown = std::move(next);
    ui::SetText(text, shown);
}

} // namespace game
