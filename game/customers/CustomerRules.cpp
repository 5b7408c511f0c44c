/*
 * Turns numbers drawn elsewhere into a wait, a promise, a rush split and a list of notes, keeping
 * no state and treating a negative available-fish count as none.
 */
#include "game/customers/CustomerRules.h"

#include <algorithm>
#include <cmath>

namespace game::customers {

float SpawnDelay(float baseDraw, float timePerStand, int32_t availableFish) {
    return baseDraw - timePerStand * static_cast<float>(std::max(availableFish, 0));
}

int32_t BuyCount(int32_t wish, int32_t availableFish) {
    return std::max(0, std::min(wish, availableFish));
}

RushSplit SplitRush(int32_t total, float fraction, int32_t availableFish) {
    total = std::max(total, 0);
    const auto fromFish =
        static_cast<int32_t>(std::floor(fraction * static_cast<float>(std::max(availableFish, 0))));
    // For 12 customers, fraction 0.8 and 9 fish: floor(7.2) = 7, under a cap of floor(8.4) = 8, so
    // 7 buyers and 5 watchers.
    const auto cap = static_cast<int32_t>(std::floor(static_cast<float>(total) * 0.7f));
    RushSplit split;
    split.buyers = std::clamp(fromFish, 0, cap);
    split.watchers = total - split.buyers;
    return split;
}

int32_t NoteValue(int32_t fishPrice, int32_t fishCount, int32_t fishLevel) {
    if (fishCount <= 0) return 1;
    const int32_t perFish = fishPrice / fishCount;
    const double a = static_cast<double>(perFish) / static_cast<double>(fishLevel + 6);
    auto v = static_cast<int32_t>(std::floor(a));
    // An exact quotient steps down: 90 / 9 = 10 gives 9.
    if (static_cast<double>(v) == a) v -= 1;
    return std::max(v, 1);
}

std::vector<int32_t> PaymentNotes(int32_t total, int32_t noteValue) {
    std::vector<int32_t> notes;
    const int32_t v = std::max(noteValue, 1);
    // A total of 25 at 9 gives 9, 9, 7.
    while (total > 0) {
        const int32_t value = std::min(total, v);
        notes.push_back(value);
        total -= value;
    }
    return notes;
}

} // namespace game::customers
