/*
 * Drives a Frontend through two loops: one in a visible window in real time, one hidden for a set
 * number of frames. Each pass pumps events, steps and draws one frame, then presents it. The
 * windowed loop hands the engine the measured time between frames, while the offscreen loop hands
 * it a constant 1/60 s, so the steps do not depend on how fast the machine draws. The screenshot
 * path chains the offscreen run and the PNG writer, and gives each kind of failure its own exit
 * code.
 */
#include "app/desktop/Desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "app/Printable.h"
#include "app/desktop/AudioDevice.h"
#include "app/desktop/DesktopServices.h"
#include "app/desktop/Frontend.h"
#include "app/desktop/Rumble.h"
#include "engine/core/Engine.h"

namespace app::desktop {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

} // namespace

glm::u8vec4 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    // Four bytes per pixel, row by row: in an image 10 wide, pixel (3, 2) starts at (2 * 10 + 3) *
    // 4 = 92. Widening to size_t first keeps the product from overflowing int.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

int RunWindowed(eng::Engine& engine, const DesktopOptions& options) {
    AudioDevice audio;
    const bool audioOpen = audio.Open();

    FrontendSpec spec;
    spec.window.title = options.title;
    // One missing dimension drops both: 800 x 0 becomes 0 x 0, which asks for the fitted size.
    // Otherwise each side is clamped by itself, so 20 x 600 opens as 64 x 600.
    const bool fit = options.width <= 0 || options.height <= 0;
    spec.window.width = fit ? 0 : std::clamp(options.width, 64, 8192);
    spec.window.height = fit ? 0 : std::clamp(options.height, 64, 8192);
    spec.window.vsync = options.vsync;
    spec.inspector = options.inspector;
    spec.input = options.input;
    spec.audioOpen = audioOpen;
    std::string error;
    auto frontend = Frontend::Create(engine, spec, error);
    if (!frontend) {
        std::fprintf(stderr, "desktop: %s\n", error.c_str());
        return 1;
    }
    Rumble rumble;
    rumble.Open();
    // Declared after the devices, so the engine is handed back its silent defaults before they close.
    const DesktopServices services(engine, audio, rumble);

    auto last = Clock::now();
    int frames = 0;
    // When the window is closed, PumpEvents has already told the engine that the app quits. The
    // two breaks below leave without that, so they send it themselves.
    while (frontend->PumpEvents()) {
        if (options.quitRequested && options.quitRequested()) {
            engine.SendAppQuit();
            break;
        }
        if (frontend->Minimised()) {
            // A minimised game does not run, like a phone app in the background; the time away is
            // not handed to the engine as one long frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = Clock::now();
            continue;
        }
        const auto now = Clock::now();
        // Real time between frames; the engine caps a long frame (Time::maxDelta) and the physics
        // catch-up (Time::maxPhysicsStepsPerFrame) itself.
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        frontend->AddFrameTime(dt * 1000.0f);
        frontend->Frame(dt);
        frontend->Present();
        // Without vsync nothing else paces the loop. The deadline counts from the start of this
        // frame, so the work already done is included: at 60 frames a second it is 16.67 - 0.5 =
        // 16.17 ms after `now`, the half millisecond leaving room for a late wake-up. A frame that
        // overran does not sleep.
        if (!frontend->Window().Vsync()) {
            const int target = engine.GetTime().targetFrameRate > 0 ? engine.GetTime().targetFrameRate : 60;
            std::this_thread::sleep_until(now + std::chrono::duration<double>(1.0 / target) -
                                          std::chrono::microseconds(500));
        }
        // Passes spent minimised skip this line and do not count towards the limit.
        if (options.maxFrames > 0 && ++frames >= options.maxFrames) {
            engine.SendAppQuit();
            break;
        }
    }
    return 0;
}

// Ignores what PumpEvents returns, so a quit event does not shorten the run. `ok` is set only at
// the end; until then `error` holds the reason. With `frames` at 0 the result is still ok, but the
// image stays empty.
OffscreenResult RenderOffscreen(eng::Engine& engine, int frames, int width, int height, bool inspector) {
    OffscreenResult result;
    FrontendSpec spec;
    spec.window.width = width;
    spec.window.height = height;
    spec.window.offscreen = true;
    spec.window.vsync = false;
    spec.inspector = inspector;
    auto frontend = Frontend::Create(engine, spec, result.error);
    if (!frontend) return result;
    result.renderer = frontend->Window().RendererName();
    const float dt = 1.0f / 60.0f;
    double sum = 0;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        frontend->PumpEvents();
        frontend->Frame(dt);
        // Waits until the GPU has finished, so the time covers the drawing and not just the
        // queueing of commands.
        glFinish();
        const double ms = MsSince(start);
        frontend->AddFrameTime(static_cast<float>(ms));
        if (i == 0) {
            result.times.firstMs = ms;
        } else {
            sum += ms;
            result.times.worstMs = std::max(result.times.worstMs, ms);
        }
        // Must come before Present: the pixels are read from the back buffer, whose content is
        // undefined after a swap.
        if (i == frames - 1) result.image = frontend->ReadBack();
        frontend->Present();
    }
    result.times.frames = frames;
    // Frames of 50, 4 and 6 ms give a first of 50, a mean of 10 / 2 = 5 and a worst of 6. A single
    // frame is its own mean, and worstMs stays 0.
    result.times.meanMs = frames > 1 ? sum / (frames - 1) : result.times.firstMs;
    result.ok = true;
    return result;
}

bool WritePng(const Image& image, const std::string& path) {
    // The PNG writer trusts the sizes it is given and would read past a shorter buffer. An empty
    // image is refused here too.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) !=
           0;
}

int RenderScreenshot(eng::Engine& engine, const std::string& path, int frames, int width, int height) {
    // Checked before a window is opened; bad arguments return 2, a failed render 1 and a failed
    // write 3.
    if (path.empty() || frames < 1 || width < 16 || height < 16 || width > 8192 || height > 8192) {
        std::fprintf(
            stderr,
            "screenshot: needs a file name, at least one frame and a size between 16 and 8192 pixels "
            "(got %d frames, %dx%d)\n",
            frames, width, height);
        return 2;
    }
    const OffscreenResult r = RenderOffscreen(engine, frames, width, height);
    if (!r.ok) {
        std::fprintf(stderr, "screenshot: %s\n", r.error.c_str());
        return 1;
    }
    if (!WritePng(r.image, path)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", Printable(path).c_str());
        return 3;
    }
    // The size printed is that of the image read back, which follows the window's drawable size.
    std::printf("screenshot: wrote %s (%dx%d, %d frames, %.2f ms per frame on %s)\n", Printable(path).c_str(),
                r.image.width, r.image.height, frames, r.times.meanMs, r.renderer.c_str());
    return 0;
}

} // namespace app::desktop
