/*
 * Finds the first haptic device that can rumble and plays short pulses on it. Pulse does nothing
 * until Open has found one.
 */
#include "app/desktop/Rumble.h"

#include <SDL.h>

namespace app::desktop {

namespace {
constexpr float kStrength = 0.6f; // a short tap, not a shake
}

bool Rumble::Open() {
    if (haptic_) return true;
    // The subsystem is started once and stays up when no device is found, so Open can be called
    // again later to look for a new one.
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
        subsystem_ = true;
    }
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            haptic_ = h;
        else
            SDL_HapticClose(h);
    }
    return haptic_ != nullptr;
}

void Rumble::Pulse(int milliseconds) {
    if (haptic_ && milliseconds > 0)
        SDL_HapticRumblePlay(haptic_, kStrength, static_cast<Uint32>(milliseconds));
}

Rumble::~Rumble() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

} // namespace app::desktop
