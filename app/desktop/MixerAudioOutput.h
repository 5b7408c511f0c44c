// The engine's audio output on the desktop mixer: each voice the engine starts plays its clip's
// file (relative to the content folder) on a mixer channel. A clip whose file is missing or cannot
// be read is reported once and stays silent. The mixer has no pitch control; pitch is ignored.
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace app::desktop {

class AudioDevice;

class MixerAudioOutput final : public eng::AudioOutput {
public:
    MixerAudioOutput(AudioDevice& device, std::filesystem::path contentDir);

    void Play(const eng::VoiceRequest& request) override;
    void Stop(eng::VoiceId voice) override;
    void SetVolume(eng::VoiceId voice, float volume) override;

    // The mixer channel of a voice that was started, or -1.
    int ChannelOf(eng::VoiceId voice) const;

private:
    std::filesystem::path Resolve(const eng::VoiceRequest& request);
    void ReportOnce(const std::string& key, const std::string& message);

    AudioDevice& device_;
    std::filesystem::path contentDir_;
    std::unordered_map<eng::VoiceId, int> channels_;
    std::vector<eng::VoiceId> owners_; // the voice each channel last started, so a stale voice
                                       // never stops a sound that reused its channel
    std::set<std::string> reported_;
};

} // namespace app::desktop
