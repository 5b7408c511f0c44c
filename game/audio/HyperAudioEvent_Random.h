// A sound event that plays one of its clips, each equally likely, drawn from the engine's random
// source (so a seeded run hears the same choices).
#pragma once
#include "game/audio/HyperAudioEvent.h"

namespace game {

class HyperAudioEvent_Random : public HyperAudioEvent {
public:
    ClipList Clips;

    // None for an empty list.
    eng::AudioClip* GetClip(eng::Engine& engine) override;
    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
