#include "game/ui/Setting.h"

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/core/DeviceServices.h"
#include "game/core/SaveData.h"
#include "game/core/SaveKeys.h"
#include "game/ui/UiBindings.h"

namespace game {

namespace {
struct SettingState {
    eng::Event<bool> musicToggled;
    std::string version = "1.0";
};

bool Read(const char* key) {
    return SaveData::GetBool(eng::Engine::Get().GetPrefs(), key, true);
}

// Stored at once and committed at the end of the frame: a switch the player flipped must not come
// back after a kill, and flipping several in a frame is one commit.
void Write(const char* key, bool on) {
    eng::Engine& engine = eng::Engine::Get();
    SaveData::SetBool(engine.GetPrefs(), key, on);
    SaveCommits::Request(engine);
}
} // namespace

bool Setting::IsVibrating() {
    return Read(VibrationKey);
}
void Setting::SetVibrating(bool on) {
    Write(VibrationKey, on);
}
bool Setting::IsSoundOn() {
    return Read(SoundKey);
}
void Setting::SetSoundOn(bool on) {
    Write(SoundKey, on);
}
bool Setting::IsMusicOn() {
    return Read(MusicKey);
}
void Setting::SetMusicOn(bool on) {
    Write(MusicKey, on);
    auto& toggled = MusicToggled();
    if (!toggled.Empty()) toggled.Invoke(on);
}

eng::Event<bool>& Setting::MusicToggled() {
    return eng::Engine::Get().State<SettingState>().musicToggled;
}

std::string& Setting::ApplicationVersion() {
    return eng::Engine::Get().State<SettingState>().version;
}

void Setting::Vibrate(int milliseconds) {
    if (IsVibrating()) device::Vibrate(eng::Engine::Get(), milliseconds);
}

void Setting::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "VibrationIcon", VibrationIcon);
    eng::FieldRef(v, "SoundIcon", SoundIcon);
    eng::FieldRef(v, "MusicIcon", MusicIcon);
    v.Value("VibrateOff", VibrateOff);
    v.Value("VibrateOn", VibrateOn);
    v.Value("SoundOff", SoundOff);
    v.Value("SoundOn", SoundOn);
    v.Value("MusicOff", MusicOff);
    v.Value("MusicOn", MusicOn);
    eng::FieldRef(v, "settingScreenObject", settingScreenObject);
    eng::FieldRef(v, "versionText", versionText);
}

void Setting::OnCreate() {
    IsOpen = false;
    ShowIcons();
    ui::SetText(versionText, "v" + ApplicationVersion());
}

void Setting::ShowIcons() {
    ui::SetSprite(VibrationIcon, IsVibrating() ? VibrateOn : VibrateOff);
    ui::SetSprite(SoundIcon, IsSoundOn() ? SoundOn : SoundOff);
    ui::SetSprite(MusicIcon, IsMusicOn() ? MusicOn : MusicOff);
}

void Setting::OnGearClick() {
    IsOpen = !IsOpen;
    SettingScreenActivation(IsOpen);
}

void Setting::SettingScreenActivation(bool activation) {
    if (eng::GameObject* panel = settingScreenObject.Get()) panel->SetActive(activation);
}

void Setting::OnCloseButtonClicked() {
    IsOpen = false;
    SettingScreenActivation(false);
}

void Setting::OnVibrateClick() {
    SetVibrating(!IsVibrating());
    ShowIcons();
}

void Setting::OnMusicClick() {
    SetMusicOn(!IsMusicOn());
    ShowIcons();
}

void Setting::OnSoundClick() {
    SetSoundOn(!IsSoundOn());
    ShowIcons();
}

void Setting::Bind(eng::TypeBinder<Setting>& b) {
    b.Op("OnGearClick", &Setting::OnGearClick);
    b.Op("SettingScreenActivation", &Setting::SettingScreenActivation);
    b.Op("OnCloseButtonClicked", &Setting::OnCloseButtonClicked);
    b.Op("OnVibrateClick", &Setting::OnVibrateClick);
    b.Op("OnMusicClick", &Setting::OnMusicClick);
    b.Op("OnSoundClick", &Setting::OnSoundClick);
}

} // namespace game
