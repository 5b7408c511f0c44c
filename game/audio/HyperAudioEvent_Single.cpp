/*
 * Hands out its one clip without using the engine or changing any state, so repeated calls are
 * alike.
 */
#include "game/audio/HyperAudioEvent_Single.h"

#include "engine/audio/AudioClip.h"

namespace game {

eng::AudioClip* HyperAudioEvent_Single::GetClip(eng::Engine& /*engine*/) {
    return clip.Get();
}

void HyperAudioEvent_Single::Fields(eng::FieldVisitor& v) {
    HyperAudioEvent::Fields(v);
    FieldAsset(v, "clip", clip, "AudioClip");
}

} // namespace game
