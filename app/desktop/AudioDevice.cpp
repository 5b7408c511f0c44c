#include "app/desktop/AudioDevice.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>
#include <SDL_mixer.h>

namespace app::desktop {

bool AudioDevice::Open() {
    if (tried_) return open_;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "audio: no sound device (%s); the game runs silent\n", Mix_GetError());
        return false;
    }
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
