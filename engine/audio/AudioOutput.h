// Where play and stop requests go. The desktop implements it on its mixer; headless runs use the
// silent output. The engine side never links an audio library.
#pragma once
#include <cstdint>
#include <string>

namespace eng {

using VoiceId = uint64_t;

struct VoiceRequest {
    VoiceId voice = 0;
    std::string clip; // asset name
    std::string file;
    float volume = 1.0f; // already 0 when muted
    float pitch = 1.0f;
    bool loop = false;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const VoiceRequest& request) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
};

class SilentAudioOutput final : public AudioOutput {
public:
    void Play(const VoiceRequest&) override {}
    void Stop(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
};

} // namespace eng
