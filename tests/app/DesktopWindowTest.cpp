#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/Desktop.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

using namespace eng;

namespace {

struct AppProbe : Component {
    int quits = 0;
    int updates = 0;
    void OnUpdate() override { ++updates; }
    void OnAppQuit() override { ++quits; }
};

} // namespace

TEST(DesktopWindow, RunsRealFramesAndTellsTheGameWhenItEnds) {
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
    // The front end is gone: stepping the engine on its own draws nothing and does not crash.
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(probe->updates, 5);
}
