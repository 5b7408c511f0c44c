// One seedable random source per engine. Whole-number ranges exclude the upper end; real ranges
// include both ends.
#pragma once
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();
    // A real number in [0, 1], both ends included.
    float Value();
    // A whole number in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A real number in [min, max], both ends included.
    float Range(float min, float max);

private:
    uint64_t state_[2]{};
};

} // namespace eng
