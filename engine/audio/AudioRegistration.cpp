#include "engine/audio/AudioRegistration.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"

namespace eng {

void RegisterAudioTypes(ComponentRegistry& components, AssetRegistry& assets) {
    components.Register<AudioSource>("AudioSource");
    assets.RegisterType<AudioClip>("AudioClip");
}

} // namespace eng
