#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/desktop/AudioDevice.h"

using app::desktop::AudioDevice;

namespace {

// Sets an environment variable for the life of the guard.
struct EnvGuard {
    EnvGuard(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old, had = true;
        setenv(name, value, 1);
    }
    ~EnvGuard() {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::string saved;
    bool had = false;
};

// Half a second of a quiet 16-bit mono tone.
void WriteWav(const std::string& path) {
    const uint32_t rate = 22050, samples = rate / 2, bytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>((i / 25) % 2 ? 2000 : -2000));
}

} // namespace

TEST(AudioDevice, WithoutADeviceTheGameIsSilentAndSaysSoOnce) {
    EnvGuard driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioDevice audio;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.Open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("runs silent"), std::string::npos) << said;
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
    EXPECT_EQ(audio.PlayFile(path + ".missing", 1.0f, false), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot load"), std::string::npos);
}
