#include "game/audio/MusicPlayer.h"
#include "AudioFixture.h"
#include "game/core/LevelLoad.h"
#include "game/support/FakeScenes.h"
#include "game/ui/ScreenCover.h"

using namespace audiotest;
using game::ClipType;
using game::LevelLoad;
using game::MusicPlayer;

namespace {

// The loader scene with the hub and the audio manager; every world scene carries a music player
// with that world's music (clip "Music_2" for scene 2, ...).
class WorldMusic : public AudioTest {
protected:
    WorldMusic() {
        scenes = &test::FakeScenes::Install(*engine, LevelLoad::LoaderSceneIndex);
        scenes->build = [this](int index) {
            const std::string name = std::to_string(index);
            auto* music = Assets().Find<game::HyperAudioEvent>("WorldMusic_" + name);
            if (!music)
                music = Single("WorldMusic_" + name, Clip("Music_" + name, 30.0f), ClipType::music, 0.5f);
            auto* player = engine->CreateObject("WorldMusic")->AddComponent<MusicPlayer>();
            player->Music = music;
        };
        engine->CreateObject("Cover")->AddComponent<game::ScreenCover>();
        auto* loader = engine->CreateObject("Loader");
        hub = loader->AddComponent<LevelLoad>();
        loader->AddComponent<game::HyperAudioManager>();
    }
    int TimesHeard(const std::string& clip) const {
        int n = 0;
        for (const auto& name : mixer.Heard())
            n += name == clip;
        return n;
    }
    eng::AudioSource& MusicSource() const { return *game::HyperAudioManager::Instance()->musicSource; }

    test::FakeScenes* scenes = nullptr;
    LevelLoad* hub = nullptr;
};

} // namespace

TEST_F(WorldMusic, FirstWorldMusicStartsOnceWhenTheWorldIsShown) {
    hub->FirstLoad(false); // the world's player is made, then the start moment comes at once
    EXPECT_EQ(mixer.Heard(), std::vector<std::string>{"Music_2"});
    Frames(5); // the player's own start must not play it again
    EXPECT_EQ(TimesHeard("Music_2"), 1);
    EXPECT_TRUE(MusicSource().IsPlaying());
    EXPECT_FLOAT_EQ(MusicSource().Volume(), 0.5f);
}

TEST_F(WorldMusic, BackgroundFirstLoadPlaysWhenTheHeldSceneActivates) {
    hub->FirstLoad(true);
    Frames(5);
    EXPECT_TRUE(mixer.order.empty());
    hub->AllowSceneActivation(); // the start moment comes before the scene's objects exist
    Frames(2);
    EXPECT_EQ(mixer.Heard(), std::vector<std::string>{"Music_2"});
    Frames(5);
    EXPECT_EQ(TimesHeard("Music_2"), 1);
}

TEST_F(WorldMusic, LaterWorldsStartTheirOwnMusicThroughTheSameManager) {
    hub->FirstLoad(false);
    Frames(2);
    auto* manager = game::HyperAudioManager::Instance();

    LevelLoad::LoadLevel(4);
    Frames(90);
    EXPECT_EQ(mixer.Heard(), (std::vector<std::string>{"Music_2", "Music_4"}));
    EXPECT_EQ(game::HyperAudioManager::Instance(), manager);
    EXPECT_EQ(MusicSource().Clip()->Name(), "Music_4");
    EXPECT_TRUE(MusicSource().IsPlaying());

    LevelLoad::LoadLevel(2); // back again: its music starts anew, once
    Frames(90);
    EXPECT_EQ(mixer.Heard(), (std::vector<std::string>{"Music_2", "Music_4", "Music_2"}));
}

TEST_F(WorldMusic, PlayerMadeBeforeTheStartMomentWaitsForIt) {
    // A player that outlives the loader scene is made and started before the first world shows.
    auto* early = engine->CreateObject("EarlyMusic");
    early->AddComponent<MusicPlayer>()->Music = Single("IntroMusic", Clip("Intro", 5.0f), ClipType::music);
    engine->MarkPersistent(early);
    Frames(3);
    EXPECT_TRUE(mixer.order.empty());
    hub->FirstLoad(false);
    EXPECT_EQ(mixer.Heard(), (std::vector<std::string>{"Intro", "Music_2"}));
    Frames(3);
    EXPECT_EQ(TimesHeard("Intro"), 1);
}
