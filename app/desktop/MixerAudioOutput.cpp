/*
 * Turns engine voices into sounds on mixer channels. Play resolves a request to a file, asks the
 * device for a channel and records the pairing both ways: channels_ leads from voice to channel,
 * owners_ from channel back to voice. Stop and SetVolume go through channels_, so a voice whose
 * entry is gone, because it was stopped or its channel was reused, is ignored.
 */
#include "app/desktop/MixerAudioOutput.h"

#include <cstdio>

#include "app/desktop/AudioDevice.h"

namespace app::desktop {

MixerAudioOutput::MixerAudioOutput(AudioDevice& device, std::filesystem::path contentDir)
    : device_(device), contentDir_(std::move(contentDir)) {}

void MixerAudioOutput::ReportOnce(const std::string& key, const std::string& message) {
    if (reported_.insert(key).second) std::fprintf(stderr, "audio: %s\n", message.c_str());
}

std::filesystem::path MixerAudioOutput::Resolve(const eng::VoiceRequest& request) {
    if (request.file.empty()) {
        ReportOnce("clip:" + request.clip, "clip '" + request.clip + "' names no file; it stays silent");
        return {};
    }
    std::filesystem::path path(request.file);
    if (path.is_relative()) path = contentDir_ / path;
    // With an error_code the check answers false on a file system error instead of throwing, so
    // such a path is handled like a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ReportOnce("file:" + path.string(),
                   "clip '" + request.clip + "': no file " + path.string() + "; it stays silent");
        return {};
    }
    return path;
}

void MixerAudioOutput::Play(const eng::VoiceRequest& request) {
    const std::filesystem::path path = Resolve(request);
    if (path.empty()) return;
    const int channel = device_.PlayFile(path.string(), request.volume, request.loop);
    if (channel < 0) return;
    // The table is indexed by channel and grows to fit: channel 5 on an empty table makes six
    // entries. 0 marks a channel that no voice owns.
    if (static_cast<size_t>(channel) >= owners_.size()) owners_.resize(static_cast<size_t>(channel) + 1, 0);
    // Whoever played on this channel before has finished (the mixer only hands out free channels).
    if (const eng::VoiceId previous = owners_[static_cast<size_t>(channel)]) channels_.erase(previous);
    owners_[static_cast<size_t>(channel)] = request.voice;
    channels_[request.voice] = channel;
}

int MixerAudioOutput::ChannelOf(eng::VoiceId voice) const {
    auto it = channels_.find(voice);
    return it == channels_.end() ? -1 : it->second;
}

void MixerAudioOutput::Stop(eng::VoiceId voice) {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return;
    const int channel = it->second;
    channels_.erase(it);
    owners_[static_cast<size_t>(channel)] = 0;
    device_.Stop(channel);
}

void MixerAudioOutput::SetVolume(eng::VoiceId voice, float volume) {
    if (const int channel = ChannelOf(voice); channel >= 0) device_.SetVolume(channel, volume);
}

} // namespace app::desktop
