// The engine-wide audio module (engine.State<AudioSystem>()): owns the output, the global mute flag
// and the master volume, and advances every playing source at the start of each frame by the real
// frame time (sounds keep playing while the game is paused or slowed).
// Depends on: engine/core; AudioSource and AudioOutput of this folder.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Handle.h"

namespace eng {

class Engine;
class AudioSource;

class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Replaces the output; sounds already playing are not moved over.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& Output() { return *output_; }

    bool Muted() const { return muted_; }
    void SetMuted(bool muted);
    float MasterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume); // clamped to [0, 1]
    // What a voice of `volume` is heard at, after the global settings.
    float Audible(float volume) const;

    VoiceId NextVoice() { return ++lastVoice_; }
    void AddPlaying(AudioSource& source);
    void RemovePlaying(AudioSource& source);
    size_t PlayingCount() const { return LivePlaying().size(); }

    // Advances the playing sources by `realDelta` seconds (the frame-start hook calls it).
    void Advance(float realDelta);

private:
    void RefreshVolumes();
    std::vector<AudioSource*> LivePlaying() const;

    Engine& engine_;
    std::unique_ptr<AudioOutput> output_;
    // Handles, so a source destroyed without being stopped simply drops out.
    std::vector<Handle> playing_;
    float masterVolume_ = 1.0f;
    VoiceId lastVoice_ = 0;
    bool muted_ = false;
};

} // namespace eng
