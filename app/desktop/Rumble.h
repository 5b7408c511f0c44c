// Haptic pulses on an SDL haptic device (a game pad's rumble), when one is plugged in. Without one
// pulses go nowhere, quietly: a desktop without a pad is the normal case.
#pragma once

struct _SDL_Haptic;

namespace app::desktop {

class Rumble {
public:
    Rumble() = default;
    ~Rumble();
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    // True when a device that can rumble was found.
    bool Open();
    bool Available() const { return haptic_ != nullptr; }
    void Pulse(int milliseconds);

private:
    _SDL_Haptic* haptic_ = nullptr;
    bool subsystem_ = false;
};

} // namespace app::desktop
