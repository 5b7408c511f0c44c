// The device's haptic pulses, as a stand-in: the recent one-shot pulses are recorded; an optional
// sink forwards each (the desktop's rumble), so the engine itself needs no device library.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/services/RecentList.h"

namespace eng {

class Engine;

struct HapticPulse {
    int milliseconds = 0;
    uint64_t frame = 0;
    double time = 0.0; // game seconds
};

class Haptics {
public:
    explicit Haptics(Engine& engine) : engine_(engine) {}

    // A pulse of zero or fewer milliseconds is refused, as the device refuses it.
    void Pulse(int milliseconds);
    // A few minutes of play: the game pulses many times a minute.
    static constexpr size_t kKeptPulses = 256;
    const RecentList<HapticPulse>& Pulses() const { return pulses_; }
    void ClearPulses() { pulses_.Clear(); }
    void SetSink(std::function<void(int milliseconds)> sink) { sink_ = std::move(sink); }

private:
    Engine& engine_;
    RecentList<HapticPulse> pulses_{kKeptPulses};
    std::function<void(int)> sink_;
};

} // namespace eng
