#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace eng {

AudioSystem::AudioSystem(Engine& engine) : output_(std::make_unique<SilentAudioOutput>()) {
    engine.AddPhaseHook(Phase::FrameStart,
                        [this, &engine](float) { Advance(engine.GetTime().unscaledDelta); });
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_ = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
}

void AudioSystem::SetMuted(bool muted) {
    if (muted_ == muted) return;
    muted_ = muted;
    RefreshVolumes();
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    RefreshVolumes();
}

float AudioSystem::Audible(float volume) const {
    if (muted_ || std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f) * masterVolume_;
}

void AudioSystem::AddPlaying(AudioSource& source) {
    if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end()) playing_.push_back(&source);
}

void AudioSystem::RemovePlaying(AudioSource& source) {
    std::erase(playing_, &source);
}

void AudioSystem::Advance(float realDelta) {
    const std::vector<AudioSource*> sources = playing_;
    for (AudioSource* s : sources)
        if (!s->Advance(realDelta)) RemovePlaying(*s);
}

void AudioSystem::RefreshVolumes() {
    for (AudioSource* s : playing_)
        s->RefreshVolume();
}

} // namespace eng
