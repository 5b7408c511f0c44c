// A curve over keyed points (time, value, in and out slopes), evaluated with cubic Hermite
// segments and clamped outside the first and last keys.
#pragma once
#include <vector>

namespace eng {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float v);

    float Evaluate(float t) const;
    const std::vector<CurveKey>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    float LastTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<CurveKey> keys_;
};

} // namespace eng
