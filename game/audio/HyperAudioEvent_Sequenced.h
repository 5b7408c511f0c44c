// A sound event that plays its clips in order, round and round. The position is kept in memory for
// the whole run (never saved, not reset between worlds) and moves on whether or not anything is
// heard.
#pragma once
#include <cstdint>

#include "game/audio/HyperAudioEvent.h"

namespace game {

class HyperAudioEvent_Sequenced : public HyperAudioEvent {
public:
    ClipList clips;
    int32_t CurrentIndex = 0;

    // The clip at CurrentIndex, then CurrentIndex moves to the next entry. A position outside the
    // list (set in content) is first taken round into it; an empty list gives none.
    eng::AudioClip* GetClip(eng::Engine& engine) override;
    void Fields(eng::FieldVisitor& v) override;
};

} // namespace game
