// The sound output through SDL2_mixer. When no device opens (no sound card, no server) the game
// runs silent and says so once; SDL_AUDIODRIVER=dummy gives a device that plays into nothing.
// The engine's sounds reach it through MixerAudioOutput.
#pragma once
#include <map>
#include <string>

struct Mix_Chunk;

namespace app::desktop {

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when a device is open; otherwise prints why the game is silent, once.
    bool Open();
    bool IsOpen() const { return open_; }
    const std::string& Driver() const { return driver_; }

    // A mixer channel playing the sound file, or -1 (silent, missing file). Volume 0..1.
    int PlayFile(const std::string& path, float volume, bool loop);
    void Stop(int channel);
    void SetVolume(int channel, float volume);
    bool IsPlaying(int channel) const;

private:
    void Close();
    bool open_ = false;
    bool tried_ = false;
    bool subsystem_ = false;
    std::string driver_;
    std::map<std::string, Mix_Chunk*> chunks_;
};

} // namespace app::desktop
