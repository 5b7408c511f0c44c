// An SDL2 window with an OpenGL 3.3 core context (loaded through libepoxy). Offscreen windows use
// SDL's offscreen video driver, which needs no display server.
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace app::desktop {

struct WindowSpec {
    std::string title = "Reefkeeper";
    int width = 540; // 0 x 0: upright like a phone, fitted to the display (FitUprightWindow)
    int height = 960;
    bool offscreen = false; // invisible, on the offscreen driver unless SDL_VIDEODRIVER names another
    bool vsync = true;
    int samples = 4; // multisampling; a window without it is made when the driver refuses
};

// The largest window upright like a phone (9:16, at most 540 x 960 points) that fits, with its
// title bar, in a display's usable area (the desktop less its panels), in points.
glm::ivec2 FitUprightWindow(glm::ivec2 usable);

class GlWindow {
public:
    // Nothing with a message in `error` when no window or GL 3.3 context can be made.
    static std::unique_ptr<GlWindow> Open(const WindowSpec& spec, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    void* Context() const { return context_; }
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    bool Vsync() const { return vsync_; }
    const std::string& RendererName() const { return renderer_; }
    const std::string& VideoDriver() const { return driver_; }
    void Swap();

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool videoInit_ = false;
    std::string renderer_;
    std::string driver_;
};

} // namespace app::desktop
