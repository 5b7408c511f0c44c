#include "app/desktop/AudioDevice.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

namespace app::desktop {

namespace {

// The ALSA library prints a dozen lines of its own to stderr when there is no sound card, before
// SDL gives up on it; the game's one line says all a player needs. SDL loads the library by this
// name at run time, so setting its message handler here reaches the copy SDL uses.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

extern "C" void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa(bool quiet) {
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); // kept for the process
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(quiet ? DropAlsaMessage : nullptr); // null: ALSA's own handler again
}

} // namespace

bool AudioDevice::Open() {
    if (tried_) return open_;
    tried_ = true;
    QuietAlsa(true);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", Mix_GetError());
        return false;
    }
    // With a device open, what the sound library says about it is worth hearing again.
    QuietAlsa(false);
    Mix_AllocateChannels(32);
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    open_ = true;
    return true;
}

void AudioDevice::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        chunks_.clear();
        Mix_CloseAudio();
        open_ = false;
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

AudioDevice::~AudioDevice() {
    Close();
}

int AudioDevice::PlayFile(const std::string& path, float volume, bool loop) {
    if (!open_) return -1;
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) std::fprintf(stderr, "audio: cannot load %s: %s\n", path.c_str(), Mix_GetError());
        it = chunks_.emplace(path, chunk).first; // a failed load is remembered and not retried
    }
    if (!it->second) return -1;
    // The volume is set before the sound starts, so it never sounds at the channel's old level.
    const int free = Mix_GroupAvailable(-1);
    if (free < 0) return -1; // every channel busy: this sound is dropped
    SetVolume(free, volume);
    return Mix_PlayChannel(free, it->second, loop ? -1 : 0);
}

void AudioDevice::Stop(int channel) {
    if (open_ && channel >= 0) Mix_HaltChannel(channel);
}

void AudioDevice::SetVolume(int channel, float volume) {
    if (open_ && channel >= 0)
        Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool AudioDevice::IsPlaying(int channel) const {
    return open_ && channel >= 0 && Mix_Playing(channel) != 0;
}

} // namespace app::desktop
