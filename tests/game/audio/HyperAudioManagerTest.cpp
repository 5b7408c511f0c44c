/*
 * Tests the manager that turns played events into voices: one looping music source, and a list of
 * effect sources that grows when no source fits. Events are not handed a manager, so a test has to
 * create one before anything is heard. The checks look at two places, the engine's AudioSource
 * objects for clip, volume and mute, and the recording mixer for what was really sent out. The
 * sound and music switches in Setting, scene changes and the making or destroying of managers are
 * covered as well.
 */
#include <cmath>

#include "AudioFixture.h"
#include "game/ui/Setting.h"

using namespace audiotest;
using game::ClipType;
using game::HyperAudioManager;
using game::Setting;

namespace {

// The manager is not made here, because some tests must set the music switch or the object tree up
// first. Music, Sfx and SfxCount follow the manager pointer, so a test has to assign it before
// using them.
class AudioManager : public AudioTest {
protected:
    AudioManager() {
        theme = Clip("Theme", 10.0f);
        coin = Clip("Coin", 0.5f);
    }
    size_t SfxCount() const { return manager->sfxSources.size(); }
    eng::AudioSource& Music() const { return *manager->musicSource; }
    eng::AudioSource& Sfx(size_t i) const { return *manager->sfxSources.at(i); }

    eng::AudioClip* theme = nullptr;
    eng::AudioClip* coin = nullptr;
    HyperAudioManager* manager = nullptr;
};

} // namespace

TEST_F(AudioManager, MusicTakesTheClipLoopsAndTakesTheVolume) {
    manager = Manager();
    ASSERT_EQ(HyperAudioManager::Instance(), manager);
    ASSERT_EQ(SfxCount(), 1u);
    Single("WorldMusic", theme, ClipType::music, 0.6f)->PlayClip();

    EXPECT_EQ(Music().Clip(), theme);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().Volume(), 0.6f);
    ASSERT_EQ(mixer.order.size(), 1u);
    EXPECT_EQ(mixer.Last().clip, "Theme");
    EXPECT_FLOAT_EQ(mixer.Last().volume, 0.6f);
    EXPECT_FLOAT_EQ(mixer.Last().pitch, 1.0f);
    EXPECT_TRUE(mixer.Last().loop);
    EXPECT_FALSE(Sfx(0).IsPlaying());

    Frames(700); // past the clip's length: it loops
    EXPECT_TRUE(Music().IsPlaying());

    // Another world's music replaces the first.
    Single("OtherMusic", Clip("Sea", 8.0f), ClipType::music, 1.0f)->PlayClip();
    EXPECT_TRUE(mixer.voices.at(mixer.order.front()).stopped);
    EXPECT_EQ(mixer.Last().clip, "Sea");
    EXPECT_FLOAT_EQ(Music().Volume(), 1.0f);

    // A music event without a clip leaves the music playing.
    Single("Broken", nullptr, ClipType::music, 1.0f)->PlayClip();
    EXPECT_EQ(Music().Clip()->Name(), "Sea");
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(AudioManager, EffectPlaysAsOneShotAtTheEventVolume) {
    manager = Manager();
    Single("Collect", coin, ClipType::sfx, 0.4f)->PlayClip();
    ASSERT_EQ(mixer.order.size(), 1u);
    EXPECT_EQ(mixer.Last().clip, "Coin");
    EXPECT_FLOAT_EQ(mixer.Last().volume, 0.4f);
    EXPECT_FLOAT_EQ(mixer.Last().pitch, 1.0f);
    EXPECT_FALSE(mixer.Last().loop);
    EXPECT_FLOAT_EQ(Sfx(0).Volume(), 0.4f);
    EXPECT_TRUE(Sfx(0).IsPlaying());
    EXPECT_FALSE(Music().IsPlaying());
    Frames(30); // half a second
    EXPECT_FALSE(Sfx(0).IsPlaying());

    // An unknown type plays nothing.
    manager->PlayClip(coin, static_cast<ClipType>(7), 1.0f);
    EXPECT_EQ(mixer.order.size(), 1u);
}

// A source has one volume for all it plays, so setting it for a new effect would change those
// still sounding. An effect therefore joins a source that is idle or already at its volume, and a
// new source is added only when there is neither.
TEST_F(AudioManager, OverlappingEffectsShareASourceOnlyAtTheSameVolume) {
    manager = Manager();
    auto* loud = Single("Loud", coin, ClipType::sfx, 1.0f);
    auto* loudToo = Single("LoudToo", Clip("Splash", 0.5f), ClipType::sfx, 1.0f);
    auto* soft = Single("Soft", coin, ClipType::sfx, 0.3f);

    loud->PlayClip();
    loudToo->PlayClip();
    EXPECT_EQ(SfxCount(), 1u); // same volume: both on the one source

    soft->PlayClip();
    ASSERT_EQ(SfxCount(), 2u); // the first is busy at another volume
    EXPECT_FLOAT_EQ(Sfx(0).Volume(), 1.0f);
    EXPECT_FLOAT_EQ(Sfx(1).Volume(), 0.3f);
    EXPECT_FLOAT_EQ(mixer.voices.at(mixer.order[0]).volume, 1.0f); // not turned down by the soft one

    Frames(31); // everything has ended
    EXPECT_FALSE(Sfx(0).IsPlaying());
    soft->PlayClip(); // the first idle source takes it and its volume
    EXPECT_EQ(SfxCount(), 2u);
    EXPECT_FLOAT_EQ(Sfx(0).Volume(), 0.3f);
    EXPECT_FALSE(Sfx(1).IsPlaying());

    loud->PlayClip(); // source 0 busy at 0.3, source 1 idle
    EXPECT_EQ(SfxCount(), 2u);
    EXPECT_FLOAT_EQ(Sfx(1).Volume(), 1.0f);
    Frames(60);
    EXPECT_EQ(SfxCount(), 2u); // the list never shrinks
}

TEST_F(AudioManager, VolumesOutsideTheSourceRangeStillShareASource) {
    manager = Manager();
    auto* tooLoud = Single("TooLoud", coin, ClipType::sfx, 1.5f);
    for (int i = 0; i < 5; ++i)
        tooLoud->PlayClip();
    EXPECT_EQ(SfxCount(), 1u);
    EXPECT_FLOAT_EQ(Sfx(0).Volume(), 1.0f);
    auto* nan = Single("NaN", coin, ClipType::sfx, std::nanf(""));
    nan->PlayClip();
    nan->PlayClip();
    // The first NaN play needs a second source, because source 0 is still busy at 1.0. The next
    // one joins it at 0.0.
    EXPECT_EQ(SfxCount(), 2u);
    EXPECT_FLOAT_EQ(Sfx(1).Volume(), 0.0f);
}

TEST_F(AudioManager, SoundSwitchSilencesEffectsButNotMusic) {
    manager = Manager();
    Setting::SetSoundOn(false);
    Single("Collect", coin)->PlayClip();
    EXPECT_TRUE(mixer.order.empty());
    EXPECT_EQ(SfxCount(), 1u);
    Single("WorldMusic", theme, ClipType::music)->PlayClip();
    EXPECT_EQ(mixer.Heard(), std::vector<std::string>{"Theme"});
    Setting::SetSoundOn(true);
    Single("Collect2", coin)->PlayClip();
    EXPECT_EQ(mixer.Heard(), (std::vector<std::string>{"Theme", "Coin"}));
}

TEST_F(AudioManager, MusicSwitchMutesAtOnceAndResumesWithoutRestarting) {
    manager = Manager();
    Single("WorldMusic", theme, ClipType::music, 0.8f)->PlayClip();
    Frames(60);
    Setting::SetMusicOn(false);
    EXPECT_TRUE(Music().Mute());
    // Mute goes out as volume 0 on the running voice, with no new play request, so the clip keeps
    // its place.
    EXPECT_FLOAT_EQ(mixer.Last().volume, 0.0f);
    Frames(60);
    EXPECT_TRUE(Music().IsPlaying());
    Setting::SetMusicOn(true);
    EXPECT_FALSE(Music().Mute());
    EXPECT_EQ(mixer.order.size(), 1u); // the same voice goes on
    EXPECT_FLOAT_EQ(mixer.Last().volume, 0.8f);
    // 60 frames before the mute and 60 during it make 2 seconds: the play time runs on while
    // muted.
    EXPECT_NEAR(Music().PlayTime(), 2.0f, 1e-3f);
}

TEST_F(AudioManager, ManagerMadeWhileMusicIsOffStartsMuted) {
    Setting::SetMusicOn(false);
    manager = Manager();
    EXPECT_TRUE(Music().Mute());
    Single("WorldMusic", theme, ClipType::music)->PlayClip();
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(mixer.Last().volume, 0.0f);
    Setting::SetMusicOn(true);
    EXPECT_FLOAT_EQ(mixer.Last().volume, 1.0f);
}

// The manager starts under the loader object in scene 1. To live on when that scene's objects are
// unloaded it must have no parent and sit in the persistent scene, or it would go with Loader.
TEST_F(AudioManager, SurvivesSceneLoadsAndTakesItsObjectOutOfTheLoaderTree) {
    engine->SetActiveScene(1);
    auto* loader = engine->CreateObject("Loader");
    manager = engine->CreateObject("Audio", loader)->AddComponent<HyperAudioManager>();
    Single("WorldMusic", theme, ClipType::music)->PlayClip();

    engine->UnloadSceneObjects(1);
    engine->SetActiveScene(2);
    Frames(1);
    ASSERT_EQ(HyperAudioManager::Instance(), manager);
    EXPECT_EQ(manager->Object().Parent(), nullptr);
    EXPECT_EQ(manager->Object().Scene(), eng::kPersistentScene);
    EXPECT_TRUE(Music().IsPlaying());
    Single("Collect", coin)->PlayClip();
    EXPECT_EQ(mixer.Heard(), (std::vector<std::string>{"Theme", "Coin"}));
}

TEST_F(AudioManager, SecondManagerDestroysItselfAtOnce) {
    manager = Manager();
    auto* copyObject = engine->CreateObject("AudioAgain");
    eng::Ref<eng::GameObject> copyRef(copyObject);
    // The new component destroys itself while it is being added, so the result is wrapped at once:
    // the Ref tests false, which a raw pointer would not.
    eng::Ref<HyperAudioManager> copy(copyObject->AddComponent<HyperAudioManager>());
    EXPECT_FALSE(copy);    // gone from the moment it was made
    EXPECT_FALSE(copyRef); // with its whole object
    EXPECT_EQ(HyperAudioManager::Instance(), manager);

    // A copy on the live manager's own object goes alone.
    eng::Ref<HyperAudioManager> sameObject(manager->Object().AddComponent<HyperAudioManager>());
    Frames(1);
    EXPECT_FALSE(sameObject);
    EXPECT_EQ(HyperAudioManager::Instance(), manager);
    // One music source and one effect source: the copy has left no sources of its own, and the
    // next check shows that only one manager listens for the switch.
    EXPECT_EQ(manager->Object().GetComponents<eng::AudioSource>().size(), 2u);
    EXPECT_EQ(Setting::MusicToggled().Count(), 1u);

    Setting::SetMusicOn(false);
    EXPECT_TRUE(Music().Mute());
}

TEST_F(AudioManager, DestroyedManagerStopsListeningAndANewOneTakesOver) {
    manager = Manager();
    engine->Destroy(&manager->Object());
    EXPECT_EQ(HyperAudioManager::Instance(), nullptr);
    Frames(1);
    EXPECT_EQ(Setting::MusicToggled().Count(), 0u);
    Setting::SetMusicOn(false);          // nobody to tell
    Single("Collect", coin)->PlayClip(); // no manager: silent
    EXPECT_TRUE(mixer.order.empty());

    manager = Manager("Audio2");
    EXPECT_EQ(HyperAudioManager::Instance(), manager);
    // The switch was turned off while no manager existed, so the new one has to read the setting
    // itself rather than wait for a change.
    EXPECT_TRUE(Music().Mute());
}
