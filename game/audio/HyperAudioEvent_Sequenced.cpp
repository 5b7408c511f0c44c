/*
 * Steps through a clip list with a wrapping index that is also a content field.
 */
#include "game/audio/HyperAudioEvent_Sequenced.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

namespace game {

eng::AudioClip* HyperAudioEvent_Sequenced::GetClip(eng::Engine& /*engine*/) {
    if (clips.empty()) {
        CurrentIndex = 0;
        return nullptr;
    }
    const int64_t count = static_cast<int64_t>(clips.size());
    // Adding count lifts a negative remainder into range: with three clips, -1 becomes 2 and the
    // next index is 0. The 64-bit sums cannot overflow here.
    const int64_t at = ((CurrentIndex % count) + count) % count;
    CurrentIndex = static_cast<int32_t>((at + 1) % count);
    return clips[static_cast<size_t>(at)].Get();
}

void HyperAudioEvent_Sequenced::Fields(eng::FieldVisitor& v) {
    HyperAudioEvent::Fields(v);
    FieldClipList(v, "clips", clips);
    v.Value("CurrentIndex", CurrentIndex);
}

} // namespace game
