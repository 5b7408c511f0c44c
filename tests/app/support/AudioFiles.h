// Helpers for tests that open the sound device: an environment variable set for a scope (the
// audio driver), and a short WAV file to play.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace testsupport {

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
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    const char* name;
    std::string saved;
    bool had = false;
};

// Half a second of a quiet 16-bit mono tone.
inline void WriteWav(const std::string& path) {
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

} // namespace testsupport
