// A fresh engine with the render, animation, UI and visual helper types registered, and a few
// builders shared by the visual helper tests. Frames are 1/60 s; the first Step is frame 1.
#pragma once
#include <functional>

#include <gtest/gtest.h>

#include "engine/anim/AnimationTypes.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiRegistration.h"
#include "game/ui/VisualHelperRegistration.h"

namespace test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Runs a function in its object's update, before any late update of the frame.
struct UpdateHook : eng::Component {
    std::function<void()> fn;
    void OnUpdate() override {
        if (fn) fn();
    }
};

class VisualFixture : public ::testing::Test {
protected:
    VisualFixture() {
        auto& registry = engine.State<eng::ComponentRegistry>();
        eng::RegisterRenderComponents(registry);
        eng::RegisterUiComponents(registry);
        eng::RegisterAnimationTypes(engine);
        game::RegisterVisualHelpers(engine);
    }

    // The main camera at `position`, turned by Euler angles in degrees.
    eng::Camera* MakeCamera(glm::vec3 position = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}) {
        eng::GameObject* o = engine.CreateObject("Main Camera");
        o->SetLocalPosition(position);
        o->SetLocalRotation(eng::EulerDegrees(euler));
        auto* c = o->AddComponent<eng::Camera>();
        c->isMain = true;
        return c;
    }

    // Runs `fn` in the update of an object created now (so after the updates of earlier objects).
    UpdateHook* OnUpdate(std::function<void()> fn) {
        auto* hook = engine.CreateObject("hook")->AddComponent<UpdateHook>();
        hook->fn = std::move(fn);
        return hook;
    }

    eng::Engine engine;
};

} // namespace test
