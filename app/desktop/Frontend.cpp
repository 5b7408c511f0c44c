/*
 * Owns the window, the renderer, ImGui and the input bridge, and ties them to the engine through
 * phase hooks. PumpEvents turns SDL events into input, focus, pause and quit calls. Frame opens an
 * ImGui frame and steps the engine, whose render hook calls Draw; if the hook did not run, Frame
 * draws itself. Draw puts the scene down first, then labels, game UI and inspector. The caller
 * presents afterwards, and any ReadBack belongs between the two.
 */
#include "app/desktop/Frontend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/core/Engine.h"
#include "engine/core/HookOrder.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace app::desktop {

namespace {

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Latin-1 and the few symbols game labels use: bullet, ellipsis, euro, arrows, stars, the gear,
// check and cross marks.
const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC, 0x2190,
                           0x2193, 0x2605, 0x2606, 0x2699, 0x2699, 0x2713, 0x2715, 0};

// Returns null when the file is absent. That is tested first because ImGui asserts on a font file
// it cannot open, and the error_code form of exists() does not throw.
ImFont* LoadFont(const char* file, float pixels) {
    const std::filesystem::path path = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    ImFontConfig config;
    // Sideways oversampling sharpens small text; large glyphs do not need it and would only
    // fill the atlas.
    config.OversampleH = pixels < 20.0f ? 3 : pixels < 32.0f ? 2 : 1;
    config.OversampleV = 1;
    // ImGui keeps a pointer to the glyph ranges until the atlas is built, so the table must
    // outlive this call.
    return ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), pixels, &config, kGlyphs);
}

// DejaVu when the system has it (fonts-dejavu-core), otherwise ImGui's own small font for all.
Fonts LoadFonts() {
    Fonts f;
    // The first face added is ImGui's default, the inspector's.
    for (float px : {17.0f, 26.0f, 40.0f, 56.0f})
        if (ImFont* face = LoadFont("DejaVuSans.ttf", px)) f.regular.push_back(face);
    for (float px : {26.0f, 40.0f, 56.0f})
        if (ImFont* face = LoadFont("DejaVuSans-Bold.ttf", px)) f.bold.push_back(face);
    // Guarantees at least one face, which front() and back() below rely on.
    if (f.regular.empty()) f.regular.push_back(ImGui::GetIO().Fonts->AddFontDefault());
    f.ui = f.regular.front();
    // The last face loaded is the largest, so most label sizes are scaled down from it and not up.
    // Without a bold face, bold labels use the regular one.
    f.label = f.regular.back();
    f.labelBold = f.bold.empty() ? f.label : f.bold.back();
    ImGui::GetIO().FontDefault = f.ui;
    return f;
}

ImU32 ToImColor(const glm::vec4& c, float alphaScale = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w * alphaScale));
}

} // namespace

// Builds the parts in order of need: the renderer needs the window's GL context, and the ImGui
// backends need both that and an ImGui context. An early return destroys the half-built object,
// and the flags set along the way tell the destructor what to shut down.
std::unique_ptr<Frontend> Frontend::Create(eng::Engine& engine, const FrontendSpec& spec,
                                           std::string& error) {
    // ImGui's current context is global to the program, so its presence serves as the test for
    // another front end.
    if (ImGui::GetCurrentContext()) {
        error = "a window is already open in this program";
        return nullptr;
    }
    std::unique_ptr<Frontend> fe(new Frontend(engine));
    // RK_MOUSE_AS_TOUCH=1: the mouse acts as a finger (SDL's touch copies of mouse events).
    const char* touchMouse = std::getenv("RK_MOUSE_AS_TOUCH");
    const bool mouseAsTouch = touchMouse && std::strcmp(touchMouse, "1") == 0;
    if (mouseAsTouch) SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1"); // SDL's default is off
    fe->window_ = GlWindow::Open(spec.window, error);
    if (!fe->window_) return nullptr;
    fe->renderer_ = std::make_unique<SceneRenderer>();
    if (!fe->renderer_->Init(error)) return nullptr;
    fe->renderer_->options = spec.render;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    fe->imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini in the working directory
    io.LogFilename = nullptr;
    fe->fonts_ = LoadFonts();
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4.0f;
    if (!ImGui_ImplSDL2_InitForOpenGL(fe->window_->Window(), fe->window_->Context())) {
        error = "cannot start ImGui's SDL backend";
        return nullptr;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        // backends_ is still false here, so the destructor would not shut down the SDL half.
        ImGui_ImplSDL2_Shutdown();
        error = "cannot start ImGui's OpenGL backend";
        return nullptr;
    }
    fe->backends_ = true;

    // The sink must be settled before the bridge is built, since the bridge is constructed on it.
    if (spec.input) fe->sink_ = spec.input;
    fe->bridge_ = std::make_unique<InputBridge>(*fe->sink_);
    fe->bridge_->SetMouseAsTouch(mouseAsTouch);
    fe->inspector_.visible = spec.inspector;
    fe->audioOpen_ = spec.audioOpen;
    // The game may ask for the screen size before the first frame.
    ApplyScreenSize(engine, fe->window_->DrawableSize());
    // Comes last, so the engine gets no hooks from a front end that failed to start.
    fe->HookIntoEngine();
    return fe;
}

// Tears down in reverse: the backends before the ImGui context they are attached to, and
// everything with GL objects before the window that owns the GL context.
Frontend::~Frontend() {
    if (backends_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    if (imgui_) ImGui::DestroyContext();
    renderer_.reset(); // its GL objects go while the context is still current
    window_.reset();
}

void Frontend::HookIntoEngine() {
    // The hooks hold this pointer weakly. Should the engine step on after the window is gone, they
    // find it expired and do nothing.
    alive_ = std::make_shared<Frontend*>(this);
    const std::weak_ptr<Frontend*> weak = alive_;
    // Each hook acts only inside a frame this front end started.
    auto with = [weak](auto f) {
        return [weak, f](float) {
            if (auto p = weak.lock(); p && (*p)->inFrame_) f(**p);
        };
    };
    engine_.AddPhaseHook(eng::Phase::FrameStart, "desktop.frame-start", eng::hook_order::kAfterEngine,
                         with([](Frontend& fe) {
                             fe.frameStart_ = NowMs();
                             fe.steps_ = 0;
                         }));
    engine_.AddPhaseHook(eng::Phase::PhysicsStep, "desktop.count-steps", eng::hook_order::kAfterEngine,
                         with([](Frontend& fe) { ++fe.steps_; }));
    // The three marks split the frame. With frame start at 100 ms, input at 103, render at 108 and
    // drawing done at 112, physics gets 3, update 5 and render 4.
    engine_.AddPhaseHook(eng::Phase::Input, "desktop.input-mark", eng::hook_order::kAfterEngine,
                         with([](Frontend& fe) {
                             fe.inputStart_ = NowMs();
                             fe.profile_.physicsMs = static_cast<float>(fe.inputStart_ - fe.frameStart_);
                             fe.profile_.physicsSteps = fe.steps_;
                         }));
    engine_.AddPhaseHook(eng::Phase::Render, "desktop.draw", eng::hook_order::kAfterEngine,
                         with([](Frontend& fe) {
                             const double start = NowMs();
                             fe.profile_.updateMs = static_cast<float>(start - fe.inputStart_);
                             // The inspector is drawn inside this call, so it shows this frame's
                             // update time but the previous frame's render time.
                             fe.Draw();
                             fe.profile_.renderMs = static_cast<float>(NowMs() - start);
                         }));
}

// Empties the event queue even after a quit. Closing the last window makes SDL send both a window
// close and a quit event; both merely clear `running`, so the engine is told once per call.
bool Frontend::PumpEvents() {
    bool running = true;
    const Uint32 id = SDL_GetWindowID(window_->Window());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) {
            running = false;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.windowID != id) continue;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // focused_ and minimised_ hold the last state sent, so the engine hears of changes
                // and not of repeated events.
                if (!focused_) engine_.SendAppFocus(true);
                focused_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Nothing stays held while the window is away, so the joystick cannot stick.
                bridge_->ReleaseAll();
                if (focused_) engine_.SendAppFocus(false);
                focused_ = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                bridge_->ReleaseAll();
                if (!minimised_) engine_.SendAppPause(true);
                minimised_ = true;
                break;
            // Coming back can be reported by more than one of these events; the first one resumes
            // the engine and the rest find minimised_ already false.
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                if (minimised_) engine_.SendAppPause(false);
                minimised_ = false;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                running = false;
                break;
            default:
                break;
            }
        } else if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F1) {
            // Holding F1 sends repeats, which would make the inspector flicker. Neither its press
            // nor its release reaches the bridge.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) inspector_.visible = !inspector_.visible;
        } else {
            // ImGui's wish to capture input counts only while the inspector is visible; hidden, it
            // cannot keep events from the game.
            const ImGuiIO& io = ImGui::GetIO();
            bridge_->Handle(e, window_->WindowSize(), window_->DrawableSize(),
                            inspector_.visible && io.WantCaptureMouse,
                            inspector_.visible && io.WantCaptureKeyboard);
        }
    }
    if (!running) engine_.SendAppQuit();
    return running;
}

// The screen size is refreshed before the step, so a resize is seen by the game and the drawing in
// the same frame.
void Frontend::Frame(float dt) {
    ApplyScreenSize(engine_, window_->DrawableSize());
    // World-space canvases take the pointer through the camera the player saw them with.
    if (auto* ui = engine_.FindState<eng::UiSystem>())
        if (const eng::Camera* camera = eng::Camera::Main(engine_))
            ui->SetEventCamera(camera->ViewProjection());
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Lets the hooks act during this step only; a Draw outside it would have no open ImGui frame
    // to draw into.
    inFrame_ = true;
    drawn_ = false;
    engine_.Step(dt);
    inFrame_ = false;
    // Covers a step in which the render hook did not run, since ImGui::NewFrame needs its matching
    // Render. This path leaves updateMs and renderMs as they were.
    if (!drawn_) Draw();
}

void Frontend::Draw() {
    if (drawn_) return;
    drawn_ = true;
    const glm::ivec2 size = window_->DrawableSize();
    std::vector<ScreenLabel> labels;
    stats_ = renderer_->Draw(engine_, size, labels);
    // Labels and game UI share ImGui's background list, where later entries cover earlier ones.
    // ImGui windows, such as the inspector, lie above that list.
    DrawLabels(labels);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImGuiIO& io = ImGui::GetIO();
    // The pointer hovers over game UI only when it is in this window and the inspector is not
    // using it.
    const bool hover =
        SDL_GetMouseFocus() == window_->Window() && !(inspector_.visible && io.WantCaptureMouse);
    uiStats_ = DrawUiModel(engine_, *ImGui::GetBackgroundDrawList(), fonts_, {display.x, display.y}, hover);
    inspector_.Draw(engine_, InspectorContext{profile_, stats_, uiStats_, window_->RendererName(), audioOpen_,
                                              renderer_->options, window_->Samples()});
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Frontend::DrawLabels(const std::vector<ScreenLabel>& labels) {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const glm::ivec2 size = window_->DrawableSize();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Labels are placed in drawable pixels; ImGui draws in window points.
    const float sx = size.x > 0 ? display.x / static_cast<float>(size.x) : 1.0f;
    // On a display with two pixels per point, a 1600 x 1200 drawable is 800 x 600 points and both
    // factors are 0.5: a 32 pixel label at x = 400 is drawn 16 points high around x = 200.
    const float sy = size.y > 0 ? display.y / static_cast<float>(size.y) : 1.0f;
    for (const ScreenLabel& label : labels) {
        ImFont* font = label.bold ? fonts_.labelBold : fonts_.label;
        const float px = label.pixelSize * sy;
        const char* text = label.text.c_str();
        const ImVec2 extent = font->CalcTextSizeA(px, FLT_MAX, 0.0f, text);
        // Centres the text on its point: 60 wide around x = 200 starts at 170.
        const ImVec2 pos(label.pixel.x * sx - extent.x * 0.5f, label.pixel.y * sy - extent.y * 0.5f);
        // The offset grows with the text but is at least one point: size 36 gives 2, size 12 gives
        // 1.
        const float shadow = std::max(1.0f, px / 18.0f);
        // Drawn before the text so that it lies beneath. Its alpha follows the label's, so a label
        // at 0.5 has a shadow at 0.275 and both fade together.
        list->AddText(font, px, ImVec2(pos.x + shadow, pos.y + shadow),
                      ToImColor({0, 0, 0, label.color.w}, 0.55f), text);
        list->AddText(font, px, pos, ToImColor(label.color), text);
    }
}

// Needs a drawn frame that has not been presented yet, because it reads the back buffer.
Image Frontend::ReadBack() const {
    const glm::ivec2 size = window_->DrawableSize();
    Image image;
    image.width = size.x;
    image.height = size.y;
    const size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(size.y));
    // Rows are packed without padding, as the row size computed above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows start at the bottom.
    image.rgba.resize(raw.size());
    // With a height of 3, output row 0 comes from raw row 2, row 1 from 1 and row 2 from 0.
    for (int y = 0; y < size.y; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(size.y - 1 - y) * row, row);
    // The frame is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

} // namespace app::desktop
