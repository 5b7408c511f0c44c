/*
 * Steps an engine one sixtieth of a second at a time and checks when a source's sounds start, end,
 * loop, fall silent and stop. The fixture replaces the audio system's output with a recorder that
 * writes each request into a map owned by the fixture, so a test can compare what the source says
 * about itself with what the output was told. Voices are keyed by id; the tests read begin() as
 * the first sound and rbegin() as the latest, which relies on later sounds getting greater ids.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Keeps what the mixer would be asked to do.
struct RecordingOutput : AudioOutput {
    struct Voice {
        std::string clip;
        float volume;
        bool loop;
        bool stopped = false;
    };
    // Not owned. The recorder itself is handed over to the audio system, so its records live in
    // the fixture where the tests can read them.
    std::map<VoiceId, Voice>* voices;
    explicit RecordingOutput(std::map<VoiceId, Voice>* v) : voices(v) {}
    void Play(const VoiceRequest& r) override { (*voices)[r.voice] = {r.clip, r.volume, r.loop}; }
    // operator[] adds a record when the id was never played, so a stray stop would show up in the
    // checks on the number of voices.
    void Stop(VoiceId v) override { (*voices)[v].stopped = true; }
    void SetVolume(VoiceId v, float volume) override { (*voices)[v].volume = volume; }
};

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // Registered before the store is asked to create assets by this type's name.
        engine.State<Registry>().Register<AudioClip>();
        auto& assets = engine.State<AssetStore>();
        second = static_cast<AudioClip*>(assets.Create("AudioClip", "Coin"));
        second->length = 1.0f;
        half = static_cast<AudioClip*>(assets.Create("AudioClip", "Pop"));
        half->length = 0.5f;
        audio.SetOutput(std::make_unique<RecordingOutput>(&voices));
        source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
        source->SetClip(second);
    }
    // Frames stepped until the source goes quiet (capped).
    int FramesUntilQuiet(int cap = 1000) {
        int frames = 0;
        // The cap turns a sound that never ends into a wrong count rather than a test that hangs.
        while (source->IsPlaying() && frames < cap) {
            engine.Step(kDt);
            ++frames;
        }
        return frames;
    }

    std::map<VoiceId, RecordingOutput::Voice> voices; // outlives the engine, which stops sources last
    Engine engine;
    // Has to stay below engine: members are initialised in declaration order and this one reads
    // engine.
    AudioSystem& audio = engine.State<AudioSystem>();
    AudioClip* second = nullptr;
    AudioClip* half = nullptr;
    AudioSource* source = nullptr;
};

} // namespace

TEST_F(AudioSourceTest, PlayingEndsAtTheClipLength) {
    struct Case {
        const char* name;
        float pitch, timeScale;
        int frames;
    };
    // The clip lasts 1 second, so at 1/60 per frame it takes 60 frames. Pitch 2 covers 2/60 of the
    // clip per frame, which gives 30. Time scale 0 still gives 60, because playback follows
    // unscaled time.
    const Case cases[] = {
        {"one second", 1.0f, 1.0f, 60},
        {"double pitch plays twice as fast", 2.0f, 1.0f, 30},
        {"a paused game does not pause sound", 1.0f, 0.0f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->pitch = c.pitch;
        engine.GetTime().scale = c.timeScale;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(FramesUntilQuiet(), c.frames);
    }
    // With an empty map the loop below would check nothing and still pass.
    ASSERT_FALSE(voices.empty());
    for (const auto& [id, v] : voices)
        EXPECT_TRUE(v.stopped) << "the output hears about every end";
    EXPECT_EQ(audio.PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWraps) {
    source->loop = true;
    source->Play();
    // 90 frames are 1.5 seconds, so the one-second clip has wrapped once and stands at 0.5. The
    // tolerance absorbs the rounding of the summed steps.
    engine.Run(90, kDt);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlayTime(), 0.5f, 1e-3f);
    EXPECT_TRUE(voices.begin()->second.loop);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(voices.begin()->second.stopped);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndKeepTheSourceBusy) {
    source->Play();
    // The one-shot starts at frame 45 and lasts 0.5 seconds, or 30 frames, so it ends at frame 75.
    // The main clip ends at frame 60, which leaves 15 frames to count.
    engine.Run(45, kDt);
    source->PlayOneShot(half, 0.5f);
    engine.Run(15, kDt); // the main clip ends here
    EXPECT_TRUE(source->IsPlaying()) << "the one-shot still sounds";
    EXPECT_EQ(FramesUntilQuiet(), 15);
    EXPECT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices.rbegin()->second.volume, 0.5f);
}

TEST_F(AudioSourceTest, MutingSilencesWithoutStopping) {
    source->SetVolume(0.8f);
    source->Play();
    VoiceId main = voices.begin()->first;
    EXPECT_FLOAT_EQ(voices[main].volume, 0.8f);
    // The source and the audio system have separate mute switches. Either one brings the output to
    // 0 without touching the source's own volume, so 0.8 comes back once both are off.
    source->SetMute(true);
    EXPECT_FLOAT_EQ(voices[main].volume, 0.0f);
    source->SetMute(false);
    audio.SetMuted(true);
    EXPECT_FLOAT_EQ(voices[main].volume, 0.0f);
    engine.Run(30, kDt);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlayTime(), 0.5f, 1e-3f) << "a muted sound keeps its place";
    audio.SetMuted(false);
    EXPECT_FLOAT_EQ(voices[main].volume, 0.8f);

    // The first one-shot is already sounding when the mute arrives and the second starts under it;
    // the output must end up at 0 for both.
    source->PlayOneShot(half);
    audio.SetMuted(true);
    EXPECT_FLOAT_EQ(voices.rbegin()->second.volume, 0.0f);
    source->PlayOneShot(half);
    EXPECT_FLOAT_EQ(voices.rbegin()->second.volume, 0.0f) << "started while muted";
}

TEST_F(AudioSourceTest, HiddenSourcesStopAndDoNotStart) {
    source->Play();
    source->Object().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(voices.begin()->second.stopped);
    source->Play();
    source->PlayOneShot(half);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(voices.size(), 1u);

    source->Object().SetActive(true);
    // The object is active again, so the missing clip is the only reason left for staying silent.
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "nothing to play";
}

TEST_F(AudioSourceTest, DestroyedSourceLeavesNothingBehind) {
    source->Play();
    engine.Destroy(&source->Object());
    // Two seconds run well past the clip's end, so the audio system is also stepped after its
    // source has gone.
    engine.Run(120, kDt);
    EXPECT_EQ(audio.PlayingCount(), 0u);
}

namespace {
struct PlaysAtCreation : Component {
    AudioClip* clip = nullptr;
    void OnCreate() override {
        auto* s = Object().GetComponent<AudioSource>();
        s->SetClip(clip);
        s->Play();
    }
};
} // namespace

TEST_F(AudioSourceTest, SiblingMayPlayTheSourceBeforeItsEnableHook) {
    // Detached, so that OnCreate waits for Spawn: the hook needs both the clip and the sibling
    // source, which are set up in the lines between.
    GameObject* o = engine.CreateDetached("Music");
    o->AddComponent<PlaysAtCreation>()->clip = second;
    auto* music = o->AddComponent<AudioSource>();
    engine.Spawn(o);
    EXPECT_TRUE(music->IsPlaying());
}
