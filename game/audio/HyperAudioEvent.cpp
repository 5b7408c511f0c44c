/*
 * Joins a sound event to the audio manager: the subclass picks the clip, and the event's own type
 * and volume go with it. A null clip is passed on as it is, since the manager ignores it.
 */
#include "game/audio/HyperAudioEvent.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/audio/HyperAudioManager.h"

namespace game {

void HyperAudioEvent::PlayClip(eng::Engine& engine) {
    eng::AudioClip* clip = GetClip(engine);
    if (HyperAudioManager* manager = HyperAudioManager::Instance(engine))
        manager->PlayClip(clip, clipType, volume);
}

void HyperAudioEvent::PlayClip() {
    if (eng::Engine* engine = eng::Engine::Current()) PlayClip(*engine);
}

void HyperAudioEvent::Fields(eng::FieldVisitor& v) {
    v.Enum("clipType", clipType, ClipTypeNames);
    v.Value("volume", volume);
}

// The first callback resizes the list and the second visits one entry by index, so the size must
// be set before entries are visited.
void FieldClipList(eng::FieldVisitor& v, std::string_view name, ClipList& clips) {
    v.RecordList(
        name, clips.size(), [&](size_t n) { clips.resize(n); },
        [&](size_t i, eng::FieldVisitor& entry) { FieldAsset(entry, "clip", clips[i], "AudioClip"); });
}

} // namespace game
