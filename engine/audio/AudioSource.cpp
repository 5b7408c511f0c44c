/*
 * Starts, times and stops one main voice and a list of one-shots. Play and PlayOneShot take a
 * voice id from AudioSystem, send the request to its output and join its playing list; AudioSystem
 * then calls Advance, whose result decides whether the source stays listed. Ends are found by
 * counting time here, not by asking the output.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace eng {

namespace {
// Float frame times summed over a clip land a hair off its length; this much counts as the end.
constexpr double kEndTolerance = 1e-6;
} // namespace

AudioClip* AudioSource::Clip() const {
    return dynamic_cast<AudioClip*>(clip_);
}

void AudioSource::SetClip(AudioClip* clip) {
    if (clip == clip_) return;
    StopMain();
    clip_ = clip;
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    RefreshVolume();
}

void AudioSource::SetVolume(float v) {
    // NaN is tested first because std::clamp would let it through.
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    RefreshVolume();
}

bool AudioSource::CanPlay() const {
    // Not IsActiveAndEnabled: a sibling's creation hook may play this source before the engine
    // has delivered its enable hook.
    return Enabled() && !IsDestroyed() && Object().ActiveInHierarchy();
}

float AudioSource::Rate() const {
    // A pitch of -2 runs at 2; NaN or infinity counts as 0, which keeps them out of time_.
    return std::isfinite(pitch) ? std::abs(pitch) : 0.0f;
}

void AudioSource::Play() {
    // Stops first, so a call without a usable clip still ends the previous main sound.
    StopMain();
    AudioClip* clip = Clip();
    if (!clip || !CanPlay()) return;
    auto& audio = GetEngine().State<AudioSystem>();
    mainVoice_ = audio.NextVoice();
    time_ = 0.0;
    audio.Output().Play(
        {mainVoice_, clip->Name(), clip->file, audio.Audible(mute_ ? 0.0f : volume_), pitch, loop});
    audio.AddPlaying(*this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip || !CanPlay()) return;
    auto& audio = GetEngine().State<AudioSystem>();
    // May exceed 1, because Audible clamps the product: volume 0.5 at scale 3 is heard as 1 before
    // the master volume.
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    const VoiceId voice = audio.NextVoice();
    oneShots_.push_back({voice, static_cast<double>(clip->Length()), scale});
    audio.Output().Play(
        {voice, clip->Name(), clip->file, audio.Audible(mute_ ? 0.0f : volume_ * scale), pitch, false});
    audio.AddPlaying(*this);
}

void AudioSource::StopMain() {
    // NextVoice counts up from 1, so 0 is free to mean no main voice.
    if (!mainVoice_) return;
    if (auto* audio = GetEngine().FindState<AudioSystem>()) audio->Output().Stop(mainVoice_);
    mainVoice_ = 0;
    time_ = 0.0;
}

void AudioSource::Stop() {
    StopMain();
    if (auto* audio = GetEngine().FindState<AudioSystem>()) {
        for (const OneShot& s : oneShots_)
            audio->Output().Stop(s.voice);
        audio->RemovePlaying(*this);
    }
    oneShots_.clear();
}

bool AudioSource::Advance(float realDelta) {
    // Measured in clip seconds, so a 1 second clip at pitch 2 ends after 0.5 seconds of real time.
    const double step = static_cast<double>(realDelta) * Rate();
    if (mainVoice_) {
        const double length = Clip() ? Clip()->Length() : 0.0;
        time_ += step;
        if (loop) {
            // With a length of 2, a time of 1.9 and a step of 0.3 give 2.2, which wraps to 0.2. A
            // length of 0 is skipped because fmod would return NaN.
            if (length > 0.0) time_ = std::fmod(time_, length);
        } else if (time_ + kEndTolerance >= length) {
            StopMain();
        }
    }
    auto* audio = GetEngine().FindState<AudioSystem>();
    std::erase_if(oneShots_, [&](OneShot& s) {
        s.remaining -= step;
        if (s.remaining > kEndTolerance) return false;
        if (audio) audio->Output().Stop(s.voice);
        return true;
    });
    return IsPlaying();
}

void AudioSource::RefreshVolume() {
    auto* audio = GetEngine().FindState<AudioSystem>();
    if (!audio) return;
    const float base = mute_ ? 0.0f : volume_;
    if (mainVoice_) audio->Output().SetVolume(mainVoice_, audio->Audible(base));
    for (const OneShot& s : oneShots_)
        audio->Output().SetVolume(s.voice, audio->Audible(base * s.volumeScale));
}

void AudioSource::Fields(FieldVisitor& v) {
    v.AssetReference(
        "Clip",
        AssetSlot{clip_, [](Asset& a) { return dynamic_cast<AudioClip*>(&a) != nullptr; }, "AudioClip"});
    // Goes through a local and SetVolume so that a value read is clamped and reaches voices
    // already playing.
    float vol = volume_;
    v.Value("Volume", vol);
    SetVolume(vol);
    v.Value("Pitch", pitch);
    v.Value("Loop", loop);
    bool mute = mute_;
    v.Value("Mute", mute);
    SetMute(mute);
    v.Value("PlayOnEnable", playOnEnable);
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace eng
