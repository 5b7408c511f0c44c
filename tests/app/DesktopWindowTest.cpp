#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <SDL2/SDL.h>

#include "app/desktop/Desktop.h"
#include "app/support/AudioFiles.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/QuitSignal.h"

using namespace eng;

namespace {

// Counts frames and app events; in its second frame it clicks into the window through SDL's own
// event queue, as the window system would, and notes what the engine's input saw of it.
struct AppProbe : Component {
    int quits = 0;
    int updates = 0;
    bool pressSeen = false;
    glm::vec2 pressedAt{0.0f};
    void OnUpdate() override {
        ++updates;
        const Input& input = GetEngine().State<Input>();
        if (input.PointerPressedThisFrame()) pressSeen = true, pressedAt = input.PointerPosition();
        if (updates != 2) return;
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 30;
            e.button.y = 40;
            SDL_PushEvent(&e);
        }
    }
    void OnAppQuit() override { ++quits; }
};

} // namespace

TEST(DesktopWindow, RunsRealFramesFeedsTheEnginesInputAndTellsTheGameWhenItEnds) {
    testsupport::EnvGuard audio("SDL_AUDIODRIVER", "dummy");
    Engine engine;
    GameObject* cam = engine.CreateObject("cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    auto* probe = engine.CreateObject("probe")->AddComponent<AppProbe>();
    app::desktop::DesktopOptions options;
    options.width = 180;
    options.height = 320;
    options.inspector = true;
    options.maxFrames = 4;
    // Without a display the window opens on SDL's offscreen driver.
    const bool chooseDriver = !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY");
    if (chooseDriver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const int rc = app::desktop::RunWindowed(engine, options);
    if (chooseDriver) unsetenv("SDL_VIDEODRIVER");
    if (rc != 0) GTEST_SKIP() << "no window can be opened here";
    EXPECT_EQ(probe->updates, 4);
    EXPECT_EQ(probe->quits, 1);
    EXPECT_GT(engine.GetTime().unscaledTime, 0.0);
    // The click reached the engine without any sink given: pixels from the bottom left.
    EXPECT_TRUE(probe->pressSeen);
    EXPECT_EQ(probe->pressedAt, glm::vec2(30, 320 - 40));
    EXPECT_EQ(engine.State<Input>().ScreenSize(), glm::ivec2(180, 320));
    // The front end is gone: stepping the engine on its own draws nothing and does not crash.
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(probe->updates, 5);
}

namespace {

// Raises a signal in its `at`-th frame, as a terminal's Ctrl-C would arrive during play.
struct SignalProbe : Component {
    int at = 3;
    int sig = SIGINT;
    int updates = 0;
    int quits = 0;
    void OnUpdate() override {
        if (++updates == at) raise(sig);
    }
    void OnAppQuit() override { ++quits; }
};

} // namespace

TEST(DesktopWindow, ASignalClosesTheWindowLikeClosingItDoes) {
    testsupport::EnvGuard audio("SDL_AUDIODRIVER", "dummy");
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        Engine engine;
        GameObject* cam = engine.CreateObject("cam");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        auto* probe = engine.CreateObject("probe")->AddComponent<SignalProbe>();
        probe->sig = sig;
        QuitSignal::Clear();
        ASSERT_TRUE(QuitSignal::Install());
        app::desktop::DesktopOptions options;
        options.width = 90;
        options.height = 160;
        options.maxFrames = 50;
        options.quitRequested = [] { return QuitSignal::Requested(); };
        const bool chooseDriver = !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY");
        if (chooseDriver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const int rc = app::desktop::RunWindowed(engine, options);
        if (chooseDriver) unsetenv("SDL_VIDEODRIVER");
        QuitSignal::Uninstall();
        QuitSignal::Clear();
        if (rc != 0) GTEST_SKIP() << "no window can be opened here";
        EXPECT_EQ(probe->updates, probe->at) << "the window went on after signal " << sig;
        EXPECT_EQ(probe->quits, 1);
    }
}
