// The desktop front end: a window that shows what the engine holds and feeds it input. It reads
// engine state each frame and owns no game state. See docs/desktop.md.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {
class Engine;
}

namespace app::desktop {

class InputSink;

struct DesktopOptions {
    std::string title = "Reefkeeper";
    int width = 0; // 0 x 0: a phone held upright, as large as fits the display (at most 540 x 960)
    int height = 0;
    bool inspector = false; // open the F1 inspector at start
    bool vsync = true;
    int maxFrames = 0;          // leave after this many frames (0: until the window closes)
    InputSink* input = nullptr; // where pointer and key events go; the engine's input when absent
    // Polled once a frame; true ends the run as closing the window does (the game is told it
    // quits). The program passes its signal flag, so Ctrl-C or a SIGTERM saves and closes.
    std::function<bool()> quitRequested;
};

// Runs the game in a resizable window until it is closed. Returns 0, or non-zero with a message
// on stderr when no window or GL context can be made.
int RunWindowed(eng::Engine& engine, const DesktopOptions& options = {});

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // top row first
    glm::u8vec4 At(int x, int y) const;
};

struct FrameTimes {
    int frames = 0;
    double meanMs = 0;  // over the frames after the first (which builds the GL objects)
    double worstMs = 0; // likewise
    double firstMs = 0;
};

struct OffscreenResult {
    bool ok = false;
    std::string error; // why no GL context could be made
    Image image;       // the last frame
    FrameTimes times;
    std::string renderer;
};

// Steps the engine `frames` frames of 1/60 s in an invisible window of `width` x `height` pixels,
// drawing each (waiting for the GPU, so the times are real), and reads back the last frame.
OffscreenResult RenderOffscreen(eng::Engine& engine, int frames, int width, int height,
                                bool inspector = false);

// Writes the image as a PNG; false when the file cannot be written.
bool WritePng(const Image& image, const std::string& path);

// Screenshot mode: RenderOffscreen, then the last frame as a PNG at `path`. Returns 0, or non-zero
// with a message on stderr (bad arguments, no GL context, the file cannot be written).
int RenderScreenshot(eng::Engine& engine, const std::string& path, int frames, int width, int height);

} // namespace app::desktop
