/*
 * Enters the audio components and sound event types in a single registry handed in by the caller,
 * as an overload of the RegisterAudio that takes an engine.
 */
#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/audio/HyperAudioEvent_Random.h"
#include "game/audio/HyperAudioEvent_Sequenced.h"
#include "game/audio/HyperAudioEvent_Single.h"
#include "game/audio/HyperAudioManager.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SFXPlayer.h"

namespace game {

void RegisterAudio(eng::Registry& r) {
    r.Register<HyperAudioManager>();
    r.Register<MusicPlayer>();
    r.Register<SFXPlayer>();
    // The abstract base is entered too, alongside its three concrete kinds.
    r.Register<HyperAudioEvent>();
    r.Register<HyperAudioEvent_Single>();
    r.Register<HyperAudioEvent_Random>();
    r.Register<HyperAudioEvent_Sequenced>();
}

} // namespace game
