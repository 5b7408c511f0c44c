/*
 * Checks how the engine's sounds, notifications and pulses reach the desktop through SDL_mixer,
 * standard output and the rumble device. The DesktopAudio fixture opens SDL's dummy sound driver
 * and prepares one clip with a file and one without. Its tests then drive an AudioSource or a
 * MixerAudioOutput and ask SDL_mixer what is really playing. DesktopServices connects the engine
 * to the desktop for as long as it lives, so the tests place it in an inner block and look at the
 * engine again afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include <SDL2/SDL_mixer.h>

#include "app/desktop/AudioDevice.h"
#include "app/desktop/DesktopServices.h"
#include "app/desktop/MixerAudioOutput.h"
#include "app/desktop/Rumble.h"
#include "app/support/AudioFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/services/Haptics.h"
#include "engine/services/Notifications.h"

using namespace eng;
using app::desktop::AudioDevice;
using app::desktop::MixerAudioOutput;
using testsupport::EnvGuard;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A content folder with one sound in it, and an engine that knows its clips.
class DesktopAudio : public ::testing::Test {
protected:
    // The order matters: the sound file comes first, then the device, then the clip type, which
    // must be registered before Clip() asks the asset store for it by name. A skip here leaves the
    // clip and source pointers null, but the test body does not run then, and TearDown still
    // removes the folder.
    void SetUp() override {
        // One folder per test program: ctest runs the tests side by side.
        content = std::filesystem::path(RK_TEST_BINARY_DIR) / ("desktop_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(content / "sounds");
        testsupport::WriteWav((content / "sounds/tone.wav").string());
        if (!device.Open()) GTEST_SKIP() << "the dummy sound driver does not open here";
        engine.State<Registry>().Register<AudioClip>();
        tone = Clip("Tone", "sounds/tone.wav");
        // No file of this name is written, which is what makes this clip the missing one.
        missing = Clip("Gone", "sounds/gone.wav");
        source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    }
    // The cast is unchecked and relies on the type name passed to Create. The length is set by
    // hand, so the engine has a playing time even for a clip whose file is absent.
    AudioClip* Clip(const char* name, const char* file) {
        auto* c = static_cast<AudioClip*>(engine.State<AssetStore>().Create("AudioClip", name));
        c->file = file;
        c->length = 0.5f;
        return c;
    }

    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(content, ec);
    }

    // Declared first, so it is constructed before the device and destroyed after both the device
    // and the engine.
    EnvGuard driver{"SDL_AUDIODRIVER", "dummy"};
    std::filesystem::path content;
    AudioDevice device; // outlives the engine, whose sources stop their voices last
    Engine engine;
    AudioClip* tone = nullptr;
    AudioClip* missing = nullptr;
    AudioSource* source = nullptr;
};

} // namespace

TEST_F(DesktopAudio, TheEnginesSoundsPlayFromTheContentFolderOnTheMixer) {
    // DesktopServices is given no folder, so the clip's relative path can only be resolved through
    // the content mounted here, before the services are built.
    ASSERT_TRUE(engine.State<ContentLibrary>().Mount(content));
    app::desktop::Rumble noRumble;
    {
        const app::desktop::DesktopServices services(engine, device, noRumble);
        auto* output = dynamic_cast<MixerAudioOutput*>(&engine.State<AudioSystem>().Output());
        ASSERT_NE(output, nullptr);
        source->SetClip(tone);
        source->loop = true;
        source->SetVolume(0.5f);
        source->Play();
        // Channel -1 makes SDL_mixer count the playing channels over the whole mixer.
        ASSERT_EQ(Mix_Playing(-1), 1);
        const int channel = output->ChannelOf(1);
        ASSERT_GE(channel, 0);
        // A volume of -1 only queries. The source's 0.5 must arrive as 64 on the mixer's scale of
        // 0 to 128.
        EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
        source->SetMute(true);
        EXPECT_EQ(Mix_Volume(channel, -1), 0) << "muted voices keep playing at no volume";
        engine.Step(kDt);
        EXPECT_EQ(Mix_Playing(channel), 1);
        source->Stop();
        EXPECT_EQ(Mix_Playing(-1), 0);
        EXPECT_EQ(output->ChannelOf(1), -1);

        // Left playing on purpose, so that the services end while a looping voice still sounds.
        source->Play();
        ASSERT_EQ(Mix_Playing(-1), 1);
    }
    // With the window gone the engine is handed back its silent output; what sounded is cut by
    // the device, and the source carries on without a device.
    EXPECT_NE(dynamic_cast<SilentAudioOutput*>(&engine.State<AudioSystem>().Output()), nullptr);
    source->Stop();
    engine.Step(kDt);
}

TEST_F(DesktopAudio, AMissingClipFileIsReportedOnceAndStaysSilent) {
    // This output gets the content folder directly, so nothing needs to be mounted.
    engine.State<AudioSystem>().SetOutput(std::make_unique<MixerAudioOutput>(device, content));
    testing::internal::CaptureStderr();
    source->PlayOneShot(missing);
    source->PlayOneShot(missing);
    source->PlayOneShot(tone);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("gone.wav"), std::string::npos) << said;
    // The first and last match coincide only if there is a single one. Both would also be npos
    // without a match, which the check before rules out.
    EXPECT_EQ(said.find("gone.wav"), said.rfind("gone.wav")) << "said more than once: " << said;
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the clip whose file is there plays";
    // Playing time still runs for the silent one-shots, so the game sees them end on time.
    for (int i = 0; i < 40; ++i)
        engine.Step(kDt);
    // Forty steps of 1/60 s make about 0.67 s, more than the 0.5 s length given to each clip.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(DesktopAudio, AVoiceThatEndedNeverStopsTheSoundThatReusedItsChannel) {
    MixerAudioOutput output(device, content);
    output.Play({1, "Tone", "sounds/tone.wav", 1.0f, 1.0f, true});
    const int channel = output.ChannelOf(1);
    ASSERT_GE(channel, 0);
    // Halting the channel behind the output's back frees it while voice 1 has not been stopped
    // through the output.
    Mix_HaltChannel(channel); // the sound ran out before the engine said stop
    output.Play({2, "Tone", "sounds/tone.wav", 1.0f, 1.0f, true});
    ASSERT_EQ(output.ChannelOf(2), channel) << "the mixer hands out the lowest free channel";
    EXPECT_EQ(output.ChannelOf(1), -1);
    // Late calls for voice 1 must not fall through to the channel it once had, which now belongs
    // to voice 2: that one keeps playing at full volume.
    output.Stop(1);
    output.SetVolume(1, 0.0f);
    EXPECT_EQ(Mix_Playing(channel), 1);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    output.Stop(2);
    EXPECT_EQ(Mix_Playing(channel), 0);
}

TEST(DesktopServices, NotificationsArePrintedWhileTheWindowIsOpenAndPulsesStillRecorded) {
    EnvGuard driver("SDL_AUDIODRIVER", "no-such-driver");
    Engine engine;
    auto& notifications = engine.State<Notifications>();
    notifications.RegisterChannel({"daily", "Daily", "", NotificationImportance::Default});
    Notification n;
    n.channelId = "daily";
    n.title = "The fish are hungry";
    n.text = "Come back and feed them";
    AudioDevice silent;
    // Captured only to keep the expected message of the failed Open out of the test log; the text
    // is dropped.
    testing::internal::CaptureStderr();
    ASSERT_FALSE(silent.Open());
    testing::internal::GetCapturedStderr();
    app::desktop::Rumble rumble;
    rumble.Open(); // no pad here, most likely; pulses then go nowhere
    {
        const app::desktop::DesktopServices services(engine, silent, rumble);
        EXPECT_NE(dynamic_cast<SilentAudioOutput*>(&engine.State<AudioSystem>().Output()), nullptr)
            << "no device: the engine keeps its silent output";
        testing::internal::CaptureStdout();
        EXPECT_GT(notifications.Send(n), 0);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("The fish are hungry"), std::string::npos) << printed;
        engine.State<Haptics>().Pulse(40);
    }
    // One pulse was sent inside the block, and its record outlives the services.
    EXPECT_EQ(engine.State<Haptics>().Pulses().size(), 1u);
    testing::internal::CaptureStdout();
    EXPECT_GT(notifications.Send(n), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing is printed once the window is gone";
    // Both sends are on record, the printed one and the silent one, so printing is an addition to
    // the engine's own bookkeeping.
    EXPECT_EQ(notifications.Scheduled().size(), 2u);
}
