/*
 * Plugs the desktop's sound, rumble and notification printing into the engine's modules on
 * construction, and unplugs them on destruction.
 */
#include "app/desktop/DesktopServices.h"

#include <cstdio>

#include "app/desktop/AudioDevice.h"
#include "app/desktop/MixerAudioOutput.h"
#include "app/desktop/Rumble.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/services/Haptics.h"
#include "engine/services/Notifications.h"

namespace app::desktop {

DesktopServices::DesktopServices(eng::Engine& engine, AudioDevice& audio, Rumble& rumble) : engine_(engine) {
    if (audio.IsOpen()) {
        // Clip files are named relative to the content folder the run mounted.
        const auto* library = engine.FindState<eng::ContentLibrary>();
        // With no content folder mounted the path stays empty.
        std::filesystem::path dir =
            library && library->IsMounted() ? library->Dir() : std::filesystem::path();
        engine.State<eng::AudioSystem>().SetOutput(std::make_unique<MixerAudioOutput>(audio, std::move(dir)));
        audio_ = true;
    }
    // The sink holds `rumble` by reference, so it has to be removed before that object goes; the
    // destructor does this.
    if (rumble.Available())
        engine.State<eng::Haptics>().SetSink([&rumble](int milliseconds) { rumble.Pulse(milliseconds); });
    engine.State<eng::Notifications>().SetPrinter([](const eng::ScheduledNotification& n) {
        std::printf("%s\n", eng::Notifications::Describe(n).c_str());
        // Shows the line at once even when stdout is a pipe, which is otherwise buffered in
        // blocks.
        std::fflush(stdout);
    });
}

// The audio output is reset only if this object installed one; the other two are cleared
// regardless.
DesktopServices::~DesktopServices() {
    // Voices still sounding are cut with the device; the engine's sources carry on silently.
    if (audio_) engine_.State<eng::AudioSystem>().SetOutput(nullptr);
    engine_.State<eng::Haptics>().SetSink(nullptr);
    engine_.State<eng::Notifications>().SetPrinter(nullptr);
}

} // namespace app::desktop
