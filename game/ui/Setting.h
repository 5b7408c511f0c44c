// The settings panel and the player's three switches (vibration, sound effects, music). The
// switches are class-wide preference-store booleans, on by default: haptic pulses and sound
// effects play only while theirs is on, and the audio manager follows the music switch.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class Setting : public eng::Component {
public:
    static void Bind(eng::TypeBinder<Setting>& b);
    static constexpr const char* VibrationKey = "Vibrate";
    static constexpr const char* SoundKey = "Sound";
    static constexpr const char* MusicKey = "Music";

    // The switches of `engine`'s store.
    static bool IsVibrating(eng::Engine& engine);
    static void SetVibrating(eng::Engine& engine, bool on);
    static bool IsSoundOn(eng::Engine& engine);
    static void SetSoundOn(eng::Engine& engine, bool on);
    static bool IsMusicOn(eng::Engine& engine);
    static void SetMusicOn(eng::Engine& engine, bool on); // also tells MusicToggled
    static eng::Event<bool>& MusicToggled(eng::Engine& engine);
    // The version text shown on the panel; the program sets it.
    static std::string& ApplicationVersion(eng::Engine& engine);
    // A one-shot haptic pulse, only while vibration is on.
    static void Vibrate(eng::Engine& engine, int milliseconds);

    // The same class-wide switches of the running engine, for code that holds no engine.
    static bool IsVibrating();
    static void SetVibrating(bool on);
    static bool IsSoundOn();
    static void SetSoundOn(bool on);
    static bool IsMusicOn();
    static void SetMusicOn(bool on);
    static eng::Event<bool>& MusicToggled();
    static std::string& ApplicationVersion();
    static void Vibrate(int milliseconds);

    eng::Ref<eng::Image> VibrationIcon, SoundIcon, MusicIcon;
    std::string VibrateOff, VibrateOn, SoundOff, SoundOn, MusicOff, MusicOn; // picture names
    eng::Ref<eng::GameObject> settingScreenObject;
    eng::Ref<eng::Text> versionText;
    bool IsOpen = false;

    void OnGearClick();
    void SettingScreenActivation(bool activation);
    void OnCloseButtonClicked();
    void OnVibrateClick();
    void OnMusicClick();
    void OnSoundClick();

    void Fields(eng::FieldVisitor& v) override;
    void OnCreate() override;

private:
    void ShowIcons();
};

} // namespace game
