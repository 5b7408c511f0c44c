/*
 * Expands a seed into two state words, steps them once per 32-bit draw and scales draws into
 * ranges, so equal seeds and calls repeat the same draws.
 */
#include "engine/core/Random.h"

namespace eng {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::Seed(uint64_t seed) {
    state_[0] = SplitMix(seed);
    state_[1] = SplitMix(seed);
    // An all-zero state would stay zero and make every draw 0.
    if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

// xorshift128+: small, fast and the same on every platform.
uint32_t Random::NextU32() {
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((state_[1] + s0) >> 32);
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0);
}

int Random::Range(int min, int maxExclusive) {
    // An empty range uses up no draw.
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // The high half of the product is below span: for 5 to 8, draw 0x80000000 gives 5 + 1 = 6.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    float v = min + (max - min) * Value();
    // Rounding can carry the sum past max.
    return v > max ? max : v;
}

} // namespace eng
