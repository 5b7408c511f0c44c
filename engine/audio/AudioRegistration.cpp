/*
 * Registers the audio source component and the audio clip asset with the registry passed in.
 */
#include "engine/audio/AudioRegistration.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"

namespace eng {

void RegisterAudioTypes(Registry& registry) {
    registry.Register<AudioSource>();
    registry.Register<AudioClip>();
}

} // namespace eng
