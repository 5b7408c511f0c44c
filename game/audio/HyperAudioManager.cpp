/*
 * Keeps one audio manager per engine and routes clips to its sources. The first manager created
 * claims the engine's state slot, builds its sources and subscribes to the music switch; later
 * ones leave before doing any of this. PlayClip then either replaces the music or asks
 * PickSfxSource for a source that can take the effect.
 */
#include "game/audio/HyperAudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/ui/Setting.h"

namespace game {

namespace {
struct HyperAudioManagerState {
    eng::Ref<HyperAudioManager> instance;
};

// Sources hold volumes in 0..1 only; comparing a source with an unclamped request would never
// match, and every overlapping play of a loud event would add another source.
float SourceVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}
} // namespace

HyperAudioManager* HyperAudioManager::Instance(eng::Engine& engine) {
    auto* state = engine.FindState<HyperAudioManagerState>();
    // There is no state until a first manager has been created, so both the state and the
    // reference in it may be empty.
    return state ? state->instance.Get() : nullptr;
}

HyperAudioManager* HyperAudioManager::Instance() {
    eng::Engine* engine = eng::Engine::Current();
    return engine ? Instance(*engine) : nullptr;
}

void HyperAudioManager::OnCreate() {
    auto& state = GetEngine().State<HyperAudioManagerState>();
    if (HyperAudioManager* existing = state.instance.Get(); existing && existing != this) {
        // Normally the copy's whole object goes; a copy on the live manager's own object must not
        // take the live manager with it.
        if (&existing->Object() == &Object())
            GetEngine().Destroy(this);
        else
            GetEngine().Destroy(&Object());
        return;
    }
    state.instance = this;
    GetEngine().MarkPersistent(&Object());

    auto* music = Object().AddComponent<eng::AudioSource>();
    music->loop = true;
    musicSource = music;
    sfxSources.emplace_back(Object().AddComponent<eng::AudioSource>());
    // The callback below reports only later changes, so the current setting is applied here first.
    music->SetMute(!Setting::IsMusicOn(GetEngine()));
    Setting::MusicToggled(GetEngine()).Add(this, [this](bool on) {
        if (eng::AudioSource* source = musicSource.Get()) source->SetMute(!on);
    });
}

// The callback captures this, so it must be removed before the manager goes away.
void HyperAudioManager::OnDestroy() {
    Setting::MusicToggled(GetEngine()).RemoveOwner(this);
}

void HyperAudioManager::PlayClip(eng::AudioClip* targetClip, ClipType clipType, float volume) {
    if (!targetClip) return;
    // Clamping comes before the source is picked, because PickSfxSource compares volumes for exact
    // equality.
    volume = SourceVolume(volume);
    switch (clipType) {
    case ClipType::music:
        if (eng::AudioSource* source = musicSource.Get()) {
            source->SetClip(targetClip);
            source->SetVolume(volume);
            source->Play();
        }
        break;
    case ClipType::sfx:
        // The sound switch is read only when an effect starts; turning it off later does not stop
        // one through this class.
        if (!Setting::IsSoundOn(GetEngine())) return;
        if (eng::AudioSource* source = PickSfxSource(volume)) source->PlayOneShot(targetClip);
        break;
    default:
        break;
    }
}

// A source has one volume for everything it plays, so a busy source is shared only at an equal
// volume. If the only source is busy at 0.5, a request at 0.5 joins it and one at 1.0 adds a
// second source.
eng::AudioSource* HyperAudioManager::PickSfxSource(float volume) {
    eng::AudioSource* chosen = nullptr;
    for (const auto& ref : sfxSources) {
        eng::AudioSource* source = ref.Get();
        if (source && (!source->IsPlaying() || source->Volume() == volume)) {
            chosen = source;
            break;
        }
    }
    if (!chosen) {
        chosen = Object().AddComponent<eng::AudioSource>();
        sfxSources.emplace_back(chosen);
    }
    chosen->SetVolume(volume);
    return chosen;
}

} // namespace game
