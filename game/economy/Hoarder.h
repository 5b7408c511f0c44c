// Sums money movements under one name until a quiet period passes, so analytics get one event per
// run of same-named movements instead of one per note.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace game {

class Hoarder {
public:
    using Release = std::function<void(int32_t amount, const std::string& name)>;

    Hoarder() = default;
    Hoarder(float maxInterval, Release onRelease)
        : MaxInterval(maxInterval), OnRelease(std::move(onRelease)) {}

    // A movement under another name closes the current run at once.
    void Add(int32_t amount, const std::string& name, double now);
    // Releases the run once `MaxInterval` has passed since its last movement.
    void Update(double now);
    // Releases the open run now, however recent its last movement (the owner is going away).
    void ReleaseNow();

    float MaxInterval = 1.0f;
    double PreUpdateTime = 0.0;
    int32_t TotalAmount = 0;
    std::string CurrentName;
    Release OnRelease;

private:
    void Flush();
};

} // namespace game
