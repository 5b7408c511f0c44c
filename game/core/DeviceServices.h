// The device services game code reaches, through the engine's services: one-shot haptic pulses
// (eng::Haptics) and opening web and app store addresses (eng::UrlOpener, which checks the
// address and never hands it to a shell). Tests read what the engine's services recorded.
#pragma once
#include <string>

namespace eng {
class Engine;
}

namespace game::device {

// A pulse of `milliseconds`; zero or fewer is no pulse.
void Vibrate(eng::Engine& engine, int milliseconds);
// The scheme may be written in any case ("HTTPS://..."); longer than 2048 characters is refused.
// True when the engine's opener took the address.
bool OpenUrl(eng::Engine& engine, const std::string& address);

} // namespace game::device
