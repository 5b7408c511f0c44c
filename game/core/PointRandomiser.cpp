/*
 * Refills a list of world points on demand, asking the referenced calculator for a fresh spawn
 * offset for each one.
 */
#include "game/core/PointRandomiser.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/aquarium/TankCalculator.h"

namespace game {

void PointRandomiser::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Calculator", Calculator);
    v.Value("Count", Count);
}

void PointRandomiser::Randomise() {
    // Cleared before the calculator check, so without a calculator the list ends up empty, not
    // stale.
    Data.clear();
    TankCalculator* calc = Calculator.Get();
    if (!calc) return;
    // A negative Count becomes 0; cast to size_t unclamped, it would ask reserve for an enormous
    // size.
    const int32_t n = std::max(Count, 0);
    Data.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        Data.push_back(calc->Object().Position() + calc->GetSpawnPos());
}

} // namespace game
