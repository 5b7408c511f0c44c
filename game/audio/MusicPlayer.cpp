/*
 * Starts a scene's music either from the level-load signal or from its own OnStart, depending on
 * whether startFired is already set.
 */
#include "game/audio/MusicPlayer.h"

#include "game/core/LevelLoad.h"

namespace game {

void MusicPlayer::Fields(eng::FieldVisitor& v) {
    FieldAsset(v, "Music", Music, "HyperAudioEvent");
}

void MusicPlayer::OnCreate() {
    auto& hub = LevelLoad::Static();
    if (!hub.startFired) hub.OnStart.Add(this, [this] { PlayMusic(); });
}

void MusicPlayer::OnStart() {
    if (LevelLoad::Static().startFired) PlayMusic();
}

void MusicPlayer::PlayMusic() {
    // If the signal fires between OnCreate and OnStart, both paths arrive here; the flag lets only
    // the first one play.
    if (played_) return;
    played_ = true;
    if (HyperAudioEvent* music = Music.Get()) music->PlayClip(GetEngine());
}

} // namespace game
