// Makes the audio types known to content: the "AudioSource" component and "AudioClip" assets.
#pragma once

namespace eng {

class Registry;

void RegisterAudioTypes(Registry& registry);

} // namespace eng
