// A sound event that always plays the same clip.
#pragma once
#include "game/audio/HyperAudioEvent.h"

namespace game {

class HyperAudioEvent_Single : public HyperAudioEvent {
public:
    AssetRef<eng::AudioClip> clip;

    eng::AudioClip* GetClip(eng::Engine& engine) override;
    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
