/*
 * Stores the player's switches in the engine's preferences and runs the panel that flips them. A
 * click reads the switch, writes its opposite through the static setter, requests a commit and
 * then redraws the icons from the store, so the store is the single source of what the panel
 * shows. The music setter also raises an event. The overloads without an engine forward to the
 * running one.
 */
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
// Held as engine state and not in a component, so the event and the version can be used with no
// settings panel present.
struct SettingState {
    eng::Event<bool> musicToggled;
    std::string version = "1.0";
};

// The last argument is the value for a key that was never saved, so a new player starts with the
// switch on.
bool Read(eng::Engine& engine, const char* key) {
    return SaveData::GetBool(engine.GetPrefs(), key, true);
}

// Stored at once and committed at the end of the frame: a switch the player flipped must not come
// back after a kill, and flipping several in a frame is one commit.
void Write(eng::Engine& engine, const char* key, bool on) {
    SaveData::SetBool(engine.GetPrefs(), key, on);
    SaveCommits::Request(engine);
}
} // namespace

bool Setting::IsVibrating(eng::Engine& engine) {
    return Read(engine, VibrationKey);
}
void Setting::SetVibrating(eng::Engine& engine, bool on) {
    Write(engine, VibrationKey, on);
}
bool Setting::IsSoundOn(eng::Engine& engine) {
    return Read(engine, SoundKey);
}
void Setting::SetSoundOn(eng::Engine& engine, bool on) {
    Write(engine, SoundKey, on);
}
bool Setting::IsMusicOn(eng::Engine& engine) {
    return Read(engine, MusicKey);
}
// The event comes after the write, so a listener that asks IsMusicOn sees the new value. It is
// raised on each call, even when the value did not change.
void Setting::SetMusicOn(eng::Engine& engine, bool on) {
    Write(engine, MusicKey, on);
    auto& toggled = MusicToggled(engine);
    if (!toggled.Empty()) toggled.Invoke(on);
}
eng::Event<bool>& Setting::MusicToggled(eng::Engine& engine) {
    return engine.State<SettingState>().musicToggled;
}
// Returns the stored string itself, so assigning to the result sets the version.
std::string& Setting::ApplicationVersion(eng::Engine& engine) {
    return engine.State<SettingState>().version;
}
// The switch is checked here, so callers need not test IsVibrating first.
void Setting::Vibrate(eng::Engine& engine, int milliseconds) {
    if (IsVibrating(engine)) device::Vibrate(engine, milliseconds);
}

bool Setting::IsVibrating() {
    return IsVibrating(eng::Engine::Get());
}
void Setting::SetVibrating(bool on) {
    SetVibrating(eng::Engine::Get(), on);
}
bool Setting::IsSoundOn() {
    return IsSoundOn(eng::Engine::Get());
}
void Setting::SetSoundOn(bool on) {
    SetSoundOn(eng::Engine::Get(), on);
}
bool Setting::IsMusicOn() {
    return IsMusicOn(eng::Engine::Get());
}
void Setting::SetMusicOn(bool on) {
    SetMusicOn(eng::Engine::Get(), on);
}
eng::Event<bool>& Setting::MusicToggled() {
    return MusicToggled(eng::Engine::Get());
}
std::string& Setting::ApplicationVersion() {
    return ApplicationVersion(eng::Engine::Get());
}
void Setting::Vibrate(int milliseconds) {
    Vibrate(eng::Engine::Get(), milliseconds);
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

// The version is read once, at creation: set it before the panel is created. With the default text
// the label reads "v1.0".
void Setting::OnCreate() {
    IsOpen = false;
    ShowIcons();
    ui::SetText(versionText, "v" + ApplicationVersion(GetEngine()));
}

// Reads all three switches from the store, so it must run after a setter and not before it.
void Setting::ShowIcons() {
    eng::Engine& engine = GetEngine();
    ui::SetSprite(VibrationIcon, IsVibrating(engine) ? VibrateOn : VibrateOff);
    ui::SetSprite(SoundIcon, IsSoundOn(engine) ? SoundOn : SoundOff);
    ui::SetSprite(MusicIcon, IsMusicOn(engine) ? MusicOn : MusicOff);
}

void Setting::OnGearClick() {
    IsOpen = !IsOpen;
    SettingScreenActivation(IsOpen);
}

void Setting::SettingScreenActivation(bool activation) {
    if (eng::GameObject* panel = settingScreenObject.Get()) panel->SetActive(activation);
}

// Sets IsOpen to false outright, so the next gear click opens the panel again.
void Setting::OnCloseButtonClicked() {
    IsOpen = false;
    SettingScreenActivation(false);
}

void Setting::OnVibrateClick() {
    SetVibrating(GetEngine(), !IsVibrating(GetEngine()));
    ShowIcons();
}

// Goes through SetMusicOn, not straight to the store, so that MusicToggled listeners hear of the
// click.
void Setting::OnMusicClick() {
    SetMusicOn(GetEngine(), !IsMusicOn(GetEngine()));
    ShowIcons();
}

void Setting::OnSoundClick() {
    SetSoundOn(GetEngine(), !IsSoundOn(GetEngine()));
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
