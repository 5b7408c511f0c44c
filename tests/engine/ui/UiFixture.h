// A screen-space canvas on a 1000 x 1000 screen (canvas units = pixels, origin at the centre) and
// helpers to put rectangles, images and buttons on it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

inline constexpr float kDt = 1.0f / 60.0f;

struct ClickCounter {
    int clicks = 0;
    void Watch(eng::Button* b) {
        b->onClick.Add([this] { ++clicks; });
    }
};

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        input.SetScreenSize({1000, 1000});
        canvasObject = engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<eng::Canvas>();
    }

    // A rectangle centred on `centre` (canvas units) under `parent` (the canvas by default).
    eng::RectTransform* AddRect(const std::string& name, glm::vec2 centre, glm::vec2 size,
                                eng::GameObject* parent = nullptr) {
        eng::GameObject* o = engine.CreateObject(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(centre);
        return rt;
    }
    eng::Button* AddButton(const std::string& name, glm::vec2 centre, glm::vec2 size,
                           eng::GameObject* parent = nullptr) {
        eng::RectTransform* rt = AddRect(name, centre, size, parent);
        rt->Object().AddComponent<eng::Image>();
        return rt->Object().AddComponent<eng::Button>();
    }
    // Canvas point -> screen pixels on this 1000 x 1000 screen.
    static glm::vec2 Screen(glm::vec2 canvasPoint) { return canvasPoint + glm::vec2(500.0f); }

    void Down(glm::vec2 canvasPoint, int id = 0) { input.PushPointerDown(id, Screen(canvasPoint)); }
    void Move(glm::vec2 canvasPoint, int id = 0) { input.PushPointerMove(id, Screen(canvasPoint)); }
    void Up(glm::vec2 canvasPoint, int id = 0) { input.PushPointerUp(id, Screen(canvasPoint)); }
    void Click(glm::vec2 canvasPoint) {
        Down(canvasPoint);
        Up(canvasPoint);
        engine.Step(kDt);
    }

    eng::Engine engine;
    eng::Input& input = engine.State<eng::Input>();
    eng::UiSystem& ui = engine.State<eng::UiSystem>();
    eng::GameObject* canvasObject = nullptr;
    eng::Canvas* canvas = nullptr;
};

} // namespace uitest
