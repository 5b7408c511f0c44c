/*
 * Keeps a list of handles to sounding sources and advances them from a frame-start hook. Sources
 * add themselves when they start a voice, and drop out when their Advance returns false, when they
 * are stopped, or when their handle no longer resolves. Changes to mute or master volume are
 * pushed to the listed sources, so voices already playing follow.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"

namespace eng {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), output_(std::make_unique<SilentAudioOutput>()) {
    engine.AddPhaseHook(Phase::FrameStart, "audio", hook_order::kAudio,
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
    // Clamped before the master volume applies: a request of 1.5 with a master of 0.5 gives 0.5,
    // not 0.75.
    return std::clamp(volume, 0.0f, 1.0f) * masterVolume_;
}

void AudioSystem::AddPlaying(AudioSource& source) {
    const Handle h = source.GetHandle();
    // A source that starts a one-shot over its main clip is listed once; a second entry would
    // advance it twice per frame.
    if (std::find(playing_.begin(), playing_.end(), h) == playing_.end()) playing_.push_back(h);
}

void AudioSystem::RemovePlaying(AudioSource& source) {
    std::erase(playing_, source.GetHandle());
}

std::vector<AudioSource*> AudioSystem::LivePlaying() const {
    std::vector<AudioSource*> out;
    for (Handle h : playing_)
        if (auto* s = dynamic_cast<AudioSource*>(engine_.Resolve(h))) out.push_back(s);
    return out;
}

void AudioSystem::Advance(float realDelta) {
    const std::vector<AudioSource*> live = LivePlaying();
    // Emptied, then refilled with the sources still sounding; the loop walks the separate live
    // list.
    playing_.clear();
    for (AudioSource* s : live)
        if (s->Advance(realDelta)) playing_.push_back(s->GetHandle());
}

void AudioSystem::RefreshVolumes() {
    for (AudioSource* s : LivePlaying())
        s->RefreshVolume();
}

} // namespace eng
