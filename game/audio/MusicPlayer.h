// A world scene's music: plays `Music` once when the first world is shown, or at its own start
// when that moment has already passed in this run (every later world), so each world starts its
// own music through the run-wide manager.
#pragma once
#include "engine/core/Component.h"
#include "game/audio/HyperAudioEvent.h"

namespace game {

class MusicPlayer : public eng::Component {
public:
    AssetRef<HyperAudioEvent> Music;

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;

private:
    void PlayMusic();
    bool played_ = false;
};

} // namespace game
