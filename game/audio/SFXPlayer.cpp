/*
 * Checks the player's offset from this object each update, using a locator kept in engine state
 * and shared by all its players.
 */
#include "game/audio/SFXPlayer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace game {

namespace {
struct SFXPlayerState {
    SFXPlayer::PlayerLocator locator;
};
} // namespace

void SFXPlayer::SetPlayerLocator(eng::Engine& engine, PlayerLocator locator) {
    engine.State<SFXPlayerState>().locator = std::move(locator);
}

void SFXPlayer::Fields(eng::FieldVisitor& v) {
    FieldAsset(v, "Audio", Audio, "HyperAudioEvent");
    v.Value("SFArea", SFArea);
}

void SFXPlayer::OnUpdate() {
    const auto& locator = GetEngine().State<SFXPlayerState>().locator;
    const eng::GameObject* player = locator ? locator() : nullptr;
    if (!player) return;
    const glm::vec3 offset = player->Position() - Object().Position();
    // Height is ignored. With the default area, an offset of x 19 and z -39 plays, while x 20 does
    // not. The negated test also treats a NaN offset as outside.
    if (!(std::abs(offset.x) < SFArea.x && std::abs(offset.z) < SFArea.y)) return;
    if (HyperAudioEvent* audio = Audio.Get()) audio->PlayClip(GetEngine());
    SetEnabled(false);
}

} // namespace game
