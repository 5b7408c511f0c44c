// Plays clips: one main clip (looping or not) and any number of one-shots on top. Playing time
// advances by the real frame time times the pitch, so a sound ends on time in headless runs too.
// The source counts as playing while its main clip or any one-shot is still sounding.
#pragma once
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"

namespace eng {

class Asset;
class AudioClip;

class AudioSource : public Component {
public:
    float pitch = 1.0f; // playing speed; the sign is ignored
    bool loop = false;  // read each frame; the output is told at Play
    bool playOnEnable = false;

    AudioClip* Clip() const;
    void SetClip(AudioClip* clip); // stops the main clip when it changes
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    float Volume() const { return volume_; }
    void SetVolume(float v); // clamped to [0, 1]; reaches sounds already playing

    // Restarts the main clip from the beginning.
    void Play();
    // Plays `clip` over whatever is playing, at volume × `volumeScale`.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // Stops the main clip and every one-shot.
    void Stop();
    bool IsPlaying() const { return mainVoice_ != 0 || !oneShots_.empty(); }
    // Seconds into the main clip (wrapped for a looping clip).
    float PlayTime() const { return static_cast<float>(time_); }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId voice;
        double remaining;
        float volumeScale;
    };
    // Advances playing time; false once nothing plays any more.
    bool Advance(float realDelta);
    void RefreshVolume();
    bool CanPlay() const;
    float Rate() const;
    void StopMain();

    Asset* clip_ = nullptr;
    float volume_ = 1.0f;
    std::vector<OneShot> oneShots_;
    double time_ = 0.0;
    VoiceId mainVoice_ = 0;
    bool mute_ = false;
};

} // namespace eng
