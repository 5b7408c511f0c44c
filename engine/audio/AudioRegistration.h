// Makes the audio types known to content: the "AudioSource" component and "AudioClip" assets.
#pragma once

namespace eng {

class ComponentRegistry;
class AssetRegistry;

void RegisterAudioTypes(ComponentRegistry& components, AssetRegistry& assets);

} // namespace eng
