// The shipped loader and world scenes, played headless: the run-wide trackers record play time and
// the first day, and each world plays its music through the run-wide audio manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/EngineBindings.h"
#include "app/Registrations.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "game/analytics/RetentionEvent.h"
#include "game/audio/HyperAudioManager.h"
#include "game/core/LevelLoad.h"
#include "game/core/SaveData.h"
#include "game/core/TimerEvent.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RunWideTrackers : public ::testing::Test {
protected:
    // The run starts on an empty in-memory store, so nothing is recorded beforehand, and on a
    // manual clock, so the calendar day does not depend on the machine. Objects must be
    // registered, scenes bound and content mounted before the first scene loads. Only scene 1 is
    // loaded here; the test waits for the run to reach scene 2 by itself.
    void SetUp() override {
        eng::EngineConfig config;
        config.prefs = std::make_unique<eng::MemoryPrefs>();
        config.clock = std::make_unique<eng::ManualClock>(eng::DateTime::FromCivil(2026, 12, 24, 18));
        engine = std::make_unique<eng::Engine>(std::move(config));
        app::RegisterAll(*engine);
        app::BindScenes(*engine);
        auto& scenes = engine->State<eng::SceneManager>();
        ASSERT_TRUE(scenes.Mount(RK_TEST_CONTENT_DIR));
        scenes.LoadScene(1);
    }
    // Adding half a frame before the cast rounds to the nearest whole frame, so 1.5 seconds gives
    // 90 frames even if the division lands just below 90.
    void Seconds(float s) { engine->Run(static_cast<int>(s / kFrame + 0.5f), kFrame); }
    bool Sent(const std::string& name) const {
        const auto& events = engine->State<eng::Analytics>().Events();
        return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.name == name; });
    }
    // Each missing step returns its own words instead of an empty name, so a failed comparison
    // tells a missing manager from a silent source.
    std::string MusicPlaying() const {
        game::HyperAudioManager* manager = game::HyperAudioManager::Instance();
        if (!manager || !manager->musicSource) return "no audio manager";
        const eng::AudioSource* music = manager->musicSource.Get();
        if (!music->IsPlaying() || !music->Clip()) return "nothing";
        return music->Clip()->Name();
    }

    std::unique_ptr<eng::Engine> engine;
};

} // namespace

TEST_F(RunWideTrackers, AHeadlessRunRecordsPlayTimeTheFirstDayAndPlaysEachWorldsMusic) {
    Seconds(1.5f);
    ASSERT_EQ(engine->State<eng::SceneManager>().ActiveSceneIndex(), 2) << "world 1 is showing";
    EXPECT_EQ(MusicPlaying(), "Music_Reef");
    eng::Prefs& prefs = engine->GetPrefs();
    EXPECT_TRUE(game::SaveData::GetDateTime(prefs, game::RetentionEvent::Key)) << "the first day is stored";
    EXPECT_TRUE(Sent("RetentionDay:0"));

    Seconds(60.0f);
    EXPECT_TRUE(Sent("PlaytimeMinutes:1"));
    game::LevelLoad::CallSave(false);
    EXPECT_EQ(prefs.GetInt(game::TimerEvent::MinutesKey), 1);
    // About 61.5 seconds have run by now: one whole minute is stored under its own key, and the
    // remainder of roughly 1.5 stays in the seconds.
    EXPECT_GT(prefs.GetFloat(game::TimerEvent::SecondsKey), 1.0f);

    // The next world starts its own music, and the tracker keeps saving after the change.
    game::LevelLoad::LoadLevel(3);
    Seconds(2.0f);
    ASSERT_EQ(engine->State<eng::SceneManager>().ActiveSceneIndex(), 3);
    EXPECT_EQ(MusicPlaying(), "Music_Reef");
    game::LevelLoad::CallSave(false);
    // The remainder has to carry over the scene change: 1.5 plus 2 seconds is about 3.5, while a
    // tracker restarted with the new world could hold no more than about 2.
    EXPECT_GT(prefs.GetFloat(game::TimerEvent::SecondsKey), 3.0f);
}
