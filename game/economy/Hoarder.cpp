/*
 * Gathers amounts into one open run, which a new name, a quiet interval or ReleaseNow closes
 * through Flush.
 */
#include "game/economy/Hoarder.h"

#include <algorithm>
#include <limits>

namespace game {

void Hoarder::Add(int32_t amount, const std::string& name, double now) {
    if (name != CurrentName && TotalAmount > 0) {
        Flush();
    }
    CurrentName = name;
    // A batch only reports; it saturates rather than wrapping into a negative total.
    const int64_t sum = static_cast<int64_t>(TotalAmount) + amount;
    TotalAmount = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    // Each movement restarts the wait, so steady movements under one name keep the run open.
    PreUpdateTime = now;
}

void Hoarder::Update(double now) {
    if (TotalAmount > 0 && now - PreUpdateTime >= MaxInterval) ReleaseNow();
}

void Hoarder::ReleaseNow() {
    if (TotalAmount > 0) Flush();
    CurrentName.clear();
}

void Hoarder::Flush() {
    const int32_t amount = TotalAmount;
    // Zeroed before the handler runs, so the same amount cannot be released twice.
    TotalAmount = 0;
    if (OnRelease) OnRelease(amount, CurrentName);
}

} // namespace game
