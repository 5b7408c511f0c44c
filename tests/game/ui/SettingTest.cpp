/*
 * Checks the player's switches for vibration, sound and music, from their stored values to the
 * buttons that flip them, and the settings panel with its version text. Setting's static functions
 * take no engine, yet they work on the prefs and haptics of the one each test creates first.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Text.h"
#include "game/ui/Setting.h"

using game::Setting;

TEST(Settings, FreshInstallHasEverySwitchOn) {
    eng::Engine engine;
    EXPECT_TRUE(Setting::IsVibrating());
    EXPECT_TRUE(Setting::IsSoundOn());
    EXPECT_TRUE(Setting::IsMusicOn());
}

TEST(Settings, ButtonsFlipStoreAndCommitTheSwitches) {
    eng::Engine engine;
    // The cast is unchecked and holds only while the engine's prefs are a MemoryPrefs; it is
    // needed for SaveCount().
    auto& prefs = static_cast<eng::MemoryPrefs&>(engine.GetPrefs());
    auto* setting = engine.CreateObject("Panel")->AddComponent<Setting>();
    std::vector<bool> music;
    Setting::MusicToggled().Add([&](bool on) { music.push_back(on); });

    setting->OnMusicClick();
    setting->OnVibrateClick();
    setting->OnSoundClick();
    setting->OnSoundClick();
    // The default of -1 tells a missing entry from a stored 0. Sound was clicked twice, so it is
    // back at 1.
    EXPECT_EQ(prefs.GetInt("Music", -1), 0);
    EXPECT_EQ(prefs.GetInt("Vibrate", -1), 0);
    EXPECT_EQ(prefs.GetInt("Sound", -1), 1);
    EXPECT_EQ(prefs.SaveCount(), 0) << "committed once, at the end of the frame";
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(prefs.SaveCount(), 1);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(prefs.SaveCount(), 1);
    EXPECT_EQ(music, std::vector<bool>{false});
    prefs.SetInt("Sound", 2); // only 1 means on
    EXPECT_FALSE(Setting::IsSoundOn());
}

TEST(Settings, HapticPulsesPlayOnlyWhileVibrationIsOn) {
    eng::Engine engine;
    Setting::Vibrate(12);
    Setting::SetVibrating(false);
    Setting::Vibrate(30);
    Setting::SetVibrating(true);
    Setting::Vibrate(7);
    std::vector<int> pulses;
    for (const auto& p : engine.State<eng::Haptics>().Pulses())
        pulses.push_back(p.milliseconds);
    // The pulse of 30 was asked for while vibration was off; it is dropped, not played later when
    // vibration comes back on.
    EXPECT_EQ(pulses, (std::vector<int>{12, 7}));
}

TEST(Settings, GearTogglesThePanelAndTheVersionIsShown) {
    eng::Engine engine;
    auto* panel = engine.CreateObject("SettingsScreen");
    panel->SetActive(false);
    auto* version = engine.CreateObject("Version")->AddComponent<eng::Text>();
    Setting::ApplicationVersion() = "2.3.1";
    // The object is made detached so that its panel, its text and the version string are set
    // before Spawn() brings it to life and the text is filled in.
    auto* o = engine.CreateDetached("Gear");
    auto* setting = o->AddComponent<Setting>();
    setting->settingScreenObject = panel;
    setting->versionText = version;
    engine.Spawn(o);
    EXPECT_EQ(version->text, "v2.3.1");

    setting->OnGearClick();
    EXPECT_TRUE(panel->ActiveSelf());
    setting->OnCloseButtonClicked();
    EXPECT_FALSE(panel->ActiveSelf());
    setting->OnGearClick(); // one click opens it again after a close
    EXPECT_TRUE(panel->ActiveSelf());
    setting->OnGearClick();
    EXPECT_FALSE(panel->ActiveSelf());
}
