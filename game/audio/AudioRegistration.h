// Makes the sound event assets and the audio components known to content by their names.
#pragma once

namespace eng {
class Engine;
}

namespace game {

void RegisterAudio(eng::Engine& engine);

} // namespace game
