/*
 * Picks one clip by a random index.
 */
#include "game/audio/HyperAudioEvent_Random.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace game {

eng::AudioClip* HyperAudioEvent_Random::GetClip(eng::Engine& engine) {
    if (Clips.empty()) return nullptr;
    // The upper bound is exclusive, so three clips give 0, 1 or 2; the empty list has already
    // returned above.
    const int pick = engine.GetRandom().Range(0, static_cast<int>(Clips.size()));
    return Clips[static_cast<size_t>(pick)].Get();
}

void HyperAudioEvent_Random::Fields(eng::FieldVisitor& v) {
    HyperAudioEvent::Fields(v);
    FieldClipList(v, "Clips", Clips);
}

} // namespace game
