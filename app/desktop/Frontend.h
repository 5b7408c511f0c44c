// One open front end: window, GL renderer, ImGui with its fonts, inspector, input bridge and the
// engine hooks that draw each frame inside the engine's render phase. Shared by the windowed game
// and screenshot mode.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/Desktop.h"
#include "app/desktop/EngineInput.h"
#include "app/desktop/FrameProfile.h"
#include "app/desktop/GlWindow.h"
#include "app/desktop/InputBridge.h"
#include "app/desktop/Inspector.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiModelView.h"

namespace app::desktop {

struct FrontendSpec {
    WindowSpec window;
    RenderOptions render;
    bool inspector = false;
    InputSink* input = nullptr;
    bool audioOpen = false; // shown in the inspector
};

class Frontend {
public:
    static std::unique_ptr<Frontend> Create(eng::Engine& engine, const FrontendSpec& spec,
                                            std::string& error);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Handles pending window and input events; false once the window was closed (the engine has
    // been told to quit by then).
    bool PumpEvents();
    bool Minimised() const { return minimised_; }
    // One engine frame of `dt` real seconds, drawn into the back buffer during its render phase.
    void Frame(float dt);
    void Present() { window_->Swap(); }
    Image ReadBack() const; // the back buffer, before Present
    void AddFrameTime(float ms) { profile_.AddFrame(ms); }

    GlWindow& Window() { return *window_; }
    const RenderStats& LastStats() const { return stats_; }

private:
    explicit Frontend(eng::Engine& engine) : engine_(engine), engineInput_(engine) {}
    void HookIntoEngine();
    void Draw();
    void DrawLabels(const std::vector<ScreenLabel>& labels);

    eng::Engine& engine_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<SceneRenderer> renderer_;
    bool imgui_ = false;
    bool backends_ = false;
    Fonts fonts_;
    Inspector inspector_;
    EngineInputSink engineInput_;
    InputSink* sink_ = &engineInput_;
    std::unique_ptr<InputBridge> bridge_;
    FrameProfile profile_;
    RenderStats stats_;
    UiViewStats uiStats_;
    bool audioOpen_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool inFrame_ = false;
    bool drawn_ = false;
    // Engine hooks cannot be removed; they hold this and do nothing once the front end is gone.
    std::shared_ptr<Frontend*> alive_;
    double frameStart_ = 0, inputStart_ = 0;
    int steps_ = 0;
};

} // namespace app::desktop
