#include "app/desktop/GlWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

namespace app::desktop {

namespace {

// The GL driver libraries stay loaded for the life of the program once a context exists: loading
// the driver (and its code generator) again for every window costs a fraction of a second, and
// unloading it drops memory it still holds, which leak checkers then report.
void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* part : {"_dri.so", "libEGL", "libGL", "mesa", "libLLVM", "libgallium"})
                if (std::strstr(name, part)) {
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
}

// Room left for the window's frame and title bar, which the usable area does not count.
constexpr int kFrameAllowance = 64;

} // namespace

glm::ivec2 FitUprightWindow(glm::ivec2 usable) {
    const glm::ivec2 largest(540, 960);
    int height = std::min(largest.y, usable.y - kFrameAllowance);
    int width = height * 9 / 16;
    if (width > usable.x - kFrameAllowance / 2) {
        width = usable.x - kFrameAllowance / 2;
        height = width * 16 / 9;
    }
    // A display too small to hold even a tiny phone gets a tiny phone all the same.
    if (width < 90 || height < 160) return {90, 160};
    return {width, height};
}

std::unique_ptr<GlWindow> GlWindow::Open(const WindowSpec& spec, std::string& error) {
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!spec.offscreen && !driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
        return nullptr;
    }
    if (spec.offscreen && !driverChosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::unique_ptr<GlWindow> w(new GlWindow());
    const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The hint only picks the driver for this window; later windows choose afresh.
    if (spec.offscreen && !driverChosen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (init != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    w->videoInit_ = true;
    if (const char* d = SDL_GetCurrentVideoDriver()) w->driver_ = d;
    glm::ivec2 size(spec.width, spec.height);
    if (size.x <= 0 || size.y <= 0) {
        SDL_Rect usable{};
        size = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? FitUprightWindow({usable.w, usable.h})
                                                          : FitUprightWindow({1280, 720}); // unknown: the smallest common screen
    }

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= spec.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    for (int samples : {spec.samples, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        w->window_ = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      size.x, size.y, flags);
        if (w->window_) w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_ || samples <= 1) break;
        if (w->window_) SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->window_) {
        error =
            std::string("cannot create a window on the ") + w->driver_ + " video driver: " + SDL_GetError();
        return nullptr;
    }
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    PinGlDriver();
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is older than 3.3";
        return nullptr;
    }
    w->vsync_ = spec.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    if (const auto* r = glGetString(GL_RENDERER)) w->renderer_ = reinterpret_cast<const char*>(r);
    return w;
}

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlWindow::DrawableSize() const {
    int x = 0, y = 0;
    SDL_GL_GetDrawableSize(window_, &x, &y);
    return {x, y};
}

glm::ivec2 GlWindow::WindowSize() const {
    int x = 0, y = 0;
    SDL_GetWindowSize(window_, &x, &y);
    return {x, y};
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

} // namespace app::desktop
