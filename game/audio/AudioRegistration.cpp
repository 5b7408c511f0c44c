/*
 * Enters the audio components and the sound event assets in the engine's two separate registries,
 * each under a fixed text name. Content refers to these names, so changing one breaks the data
 * that uses it.
 */
#include "game/audio/AudioRegistration.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/audio/HyperAudioEvent_Random.h"
#include "game/audio/HyperAudioEvent_Sequenced.h"
#include "game/audio/HyperAudioEvent_Single.h"
#include "game/audio/HyperAudioManager.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SFXPlayer.h"

namespace game {

void RegisterAudio(eng::Engine& engine) {
    auto& components = engine.State<eng::ComponentRegistry>();
    components.Register<HyperAudioManager>("HyperAudioManager");
    components.Register<MusicPlayer>("MusicPlayer");
    components.Register<SFXPlayer>("SFXPlayer");

    auto& assets = engine.State<eng::AssetRegistry>();
    // Only the three concrete kinds are entered here; HyperAudioEvent itself is abstract and
    // cannot be created.
    assets.RegisterType<HyperAudioEvent_Single>("HyperAudioEvent_Single");
    assets.RegisterType<HyperAudioEvent_Random>("HyperAudioEvent_Random");
    assets.RegisterType<HyperAudioEvent_Sequenced>("HyperAudioEvent_Sequenced");
}

} // namespace game
