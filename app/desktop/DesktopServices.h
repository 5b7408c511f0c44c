// The desktop's side of the device services while a window is open: the engine's sounds play on
// the mixer, haptic pulses reach a rumble device when there is one, and scheduled notifications are
// printed as they would be delivered. Everything is handed back to the engine's silent defaults
// when this goes, so the engine may run on after the window closed.
#pragma once
#include <memory>

namespace eng {
class Engine;
}

namespace app::desktop {

class AudioDevice;
class Rumble;

class DesktopServices {
public:
    // `audio` and `rumble` must outlive this; either may be closed.
    DesktopServices(eng::Engine& engine, AudioDevice& audio, Rumble& rumble);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

private:
    eng::Engine& engine_;
    bool audio_ = false;
};

} // namespace app::desktop
