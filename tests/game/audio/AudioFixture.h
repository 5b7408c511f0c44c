// A fresh engine with the game's audio types, a few clips, and an output that records every voice
// the mixer would be asked to play, in order.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/Registration.h"
#include "game/audio/HyperAudioEvent_Random.h"
#include "game/audio/HyperAudioEvent_Sequenced.h"
#include "game/audio/HyperAudioEvent_Single.h"
#include "game/audio/HyperAudioManager.h"

namespace audiotest {

// One step at sixty frames a second, so Frames(30) moves the engine on by half a second.
inline constexpr float kFrame = 1.0f / 60.0f;

// The settings of one voice as the mixer last heard them. Play gives four of the five fields, so
// stopped starts out false and only Stop sets it.
struct Voice {
    std::string clip;
    float volume = 0.0f;
    float pitch = 0.0f;
    bool loop = false;
    bool stopped = false;
};

// Ended and stopped voices stay in both containers, so Heard lists whatever was ever started, not
// what sounds now.
struct Mixer {
    std::map<eng::VoiceId, Voice> voices;
    std::vector<eng::VoiceId> order; // in order of play requests

    std::vector<std::string> Heard() const {
        std::vector<std::string> out;
        for (eng::VoiceId v : order)
            out.push_back(voices.at(v).clip);
        return out;
    }
    // Needs at least one play request, since back() on an empty order is undefined. It reads the
    // voice's present state, so a later SetVolume shows here.
    const Voice& Last() const { return voices.at(order.back()); }
};

struct RecordingOutput : eng::AudioOutput {
    Mixer* mixer;
    explicit RecordingOutput(Mixer* m) : mixer(m) {}
    void Play(const eng::VoiceRequest& r) override {
        mixer->voices[r.voice] = {r.clip, r.volume, r.pitch, r.loop};
        mixer->order.push_back(r.voice);
    }
    // An id that was never played would get a default entry here but no place in order, so Heard
    // and Last would not see it.
    void Stop(eng::VoiceId v) override { mixer->voices[v].stopped = true; }
    void SetVolume(eng::VoiceId v, float volume) override { mixer->voices[v].volume = volume; }
};

class AudioTest : public ::testing::Test {
protected:
    explicit AudioTest(uint64_t seed = 1) { Boot(seed); }
    void TearDown() override { engine.reset(); }

    // Can be called again within a test: the old engine goes before the new one is built, and its
    // assets go with it, so clips and events must be made anew. The mixer is not cleared and keeps
    // earlier voices.
    void Boot(uint64_t seed) {
        engine.reset();
        eng::EngineConfig config;
        config.seed = seed;
        engine = std::make_unique<eng::Engine>(std::move(config));
        game::RegisterAudio(engine->State<eng::Registry>());
        engine->State<eng::Registry>().Register<eng::AudioClip>();
        engine->State<eng::AudioSystem>().SetOutput(std::make_unique<RecordingOutput>(&mixer));
    }

    eng::AssetStore& Assets() { return engine->State<eng::AssetStore>(); }
    eng::AudioClip* Clip(const std::string& name, float length = 1.0f) {
        auto* clip = static_cast<eng::AudioClip*>(Assets().Create("AudioClip", name));
        if (!clip) throw std::runtime_error("asset name taken: " + name);
        clip->length = length;
        return clip;
    }
    // The cast is unchecked, so the type string has to name T itself or a class derived from it. A
    // name already in the store gives null, which is thrown here rather than left for the test to
    // trip over.
    template <class T>
    T* Event(const std::string& type, const std::string& name, game::ClipType clipType, float volume) {
        auto* e = static_cast<T*>(Assets().Create(type, name));
        if (!e) throw std::runtime_error("asset name taken: " + name);
        e->clipType = clipType;
        e->volume = volume;
        return e;
    }
    game::HyperAudioEvent_Single* Single(const std::string& name, eng::AudioClip* clip,
                                         game::ClipType clipType = game::ClipType::sfx, float volume = 1.0f) {
        auto* e = Event<game::HyperAudioEvent_Single>("HyperAudioEvent_Single", name, clipType, volume);
        e->clip = clip;
        return e;
    }
    static game::ClipList Clips(std::initializer_list<eng::AudioClip*> clips) {
        game::ClipList list;
        for (eng::AudioClip* c : clips)
            list.emplace_back(c);
        return list;
    }
    game::HyperAudioManager* Manager(const std::string& name = "Audio") {
        return engine->CreateObject(name)->AddComponent<game::HyperAudioManager>();
    }
    void Frames(int n) { engine->Run(n, kFrame); }

    Mixer mixer; // outlives the engine, whose sources stop on the way out
    std::unique_ptr<eng::Engine> engine;
};

} // namespace audiotest
