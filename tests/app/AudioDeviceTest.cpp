/*
 * Opens the desktop audio device under a driver picked through SDL_AUDIODRIVER, which has to be
 * set before Open. An unknown name must leave the device closed and every play refused with -1,
 * while SDL's dummy driver gives real channels without hardware. What reaches stderr is captured
 * and checked as part of the behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/desktop/AudioDevice.h"
#include "app/support/AudioFiles.h"

using app::desktop::AudioDevice;

using testsupport::EnvGuard;
using testsupport::WriteWav;

TEST(AudioDevice, WithoutADeviceTheGameIsSilentAndSaysSoOnce) {
    EnvGuard driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioDevice audio;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.Open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("runs silent"), std::string::npos) << said;
    // The first and last match coincide only if the text occurs once; the check above rules out
    // both being npos.
    EXPECT_EQ(said.find("runs silent"), said.rfind("runs silent")) << "said more than once: " << said;
    EXPECT_EQ(audio.PlayFile("anything.wav", 1.0f, false), -1);
    EXPECT_FALSE(audio.IsPlaying(-1));
}

TEST(AudioDevice, TheDummyDriverOpensAndPlaysSounds) {
    EnvGuard driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice audio;
    ASSERT_TRUE(audio.Open());
    EXPECT_EQ(audio.Driver(), "dummy");
    const std::string path = std::string(RK_TEST_BINARY_DIR) + "/audio_device_test.wav";
    WriteWav(path);
    const int channel = audio.PlayFile(path, 0.5f, true);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(audio.IsPlaying(channel));
    audio.Stop(channel);
    EXPECT_FALSE(audio.IsPlaying(channel));
    testing::internal::CaptureStderr();
    // A file that fails to load gives the same -1 as a closed device, so the message is what tells
    // them apart.
    EXPECT_EQ(audio.PlayFile(path + ".missing", 1.0f, false), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot load"), std::string::npos);
}

// Without a sound card the ALSA library has a dozen lines of its own to say; only the game's
// one line reaches the terminal.
TEST(AudioDevice, WithoutASoundCardOnlyTheGamesOwnLineIsPrinted) {
    EnvGuard driver("SDL_AUDIODRIVER", "alsa");
    AudioDevice audio;
    testing::internal::CaptureStderr();
    const bool open = audio.Open();
    // The capture ends before the possible skip, which leaves the test at once.
    const std::string said = testing::internal::GetCapturedStderr();
    if (open) GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_NE(said.find("runs silent"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}
