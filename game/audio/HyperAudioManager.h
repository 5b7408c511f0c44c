// The run-wide audio manager: one looping music source and a growing list of effect sources on its
// own object, which survives scene loads. It follows the music switch (muting, not stopping, so the
// music goes on where it would be) and plays effects only while the sound switch is on. A second
// manager destroys itself at once, so every scene may carry one.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/audio/HyperAudioEvent.h"

namespace eng {
class AudioClip;
class AudioSource;
} // namespace eng

namespace game {

class HyperAudioManager : public eng::Component {
public:
    // The live manager of `engine`, or nullptr.
    static HyperAudioManager* Instance(eng::Engine& engine);
    // The same for the running engine.
    static HyperAudioManager* Instance();

    // Music replaces what the music source plays; an effect plays as a one-shot on a source that
    // is idle or already at the same volume, so effects overlap without cutting each other off.
    // A missing clip plays nothing and leaves the music as it is; volumes are taken into 0..1.
    void PlayClip(eng::AudioClip* targetClip, ClipType clipType, float volume);

    eng::Ref<eng::AudioSource> musicSource;
    std::vector<eng::Ref<eng::AudioSource>> sfxSources; // only grows

    void OnCreate() override;
    void OnDestroy() override;

private:
    eng::AudioSource* PickSfxSource(float volume);
};

} // namespace game
