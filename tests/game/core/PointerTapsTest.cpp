/*
 * Feeds made-up pointer presses and releases through input, camera and physics, and checks when a
 * component receives its tap. A tap needs both ends of the gesture on the same object.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PointerTaps.h"

namespace {

struct Tapped : eng::Component {
    int taps = 0;
    void OnPointerTap() override { ++taps; }
};

} // namespace

// A press and release over a box in front of the main camera taps it; a release elsewhere does not.
TEST(PointerTaps, PressAndReleaseOverTheSameObjectTapIt) {
    eng::Engine engine;
    auto& input = engine.State<eng::Input>();
    engine.State<eng::PhysicsWorld>();
    engine.State<eng::UiSystem>();
    // Hooks tap handling into this engine; the services it draws on are created first.
    game::UsePointerTaps(engine);
    input.SetScreenSize({800, 600});
    engine.State<eng::Screen>() = {800, 600};

    auto* cameraObject = engine.CreateObject("Camera");
    cameraObject->AddComponent<eng::Camera>()->isMain = true; // looks along +z from the origin
    auto* box = engine.CreateObject("Box");
    box->SetLocalPosition({0, 0, 10});
    // The box is centred 10 units straight ahead, so the middle of the 800 by 600 screen at (400,
    // 300) hits it and (10, 10) misses.
    box->AddComponent<eng::BoxCollider>()->size = {2, 2, 2};
    auto* tapped = box->AddComponent<Tapped>();
    engine.Step(1 / 60.f);

    const glm::vec2 centre{400, 300}, corner{10, 10};
    struct Case {
        glm::vec2 down, up;
        int taps;
    } cases[] = {{centre, centre, 1}, {centre, corner, 0}, {corner, centre, 0}};
    for (const Case& c : cases) {
        tapped->taps = 0;
        input.PushPointerDown(-1, c.down);
        // A step after each push puts the press and the release into separate frames.
        engine.Step(1 / 60.f);
        input.PushPointerUp(-1, c.up);
        engine.Step(1 / 60.f);
        EXPECT_EQ(tapped->taps, c.taps);
    }
}
