// Draws the engine's UI model over the 3D scene with ImGui's draw lists, reading the model and
// changing nothing: every enabled canvas layer in the UI system's order (world-space canvases
// first, placed by the main camera), each element's graphics in tree order, images as their
// coloured and filled rectangles, labels with their size and alignment, canvas-group alpha
// multiplied in, and buttons tinted while the pointer is over them or presses them.
#pragma once
#include <vector>

#include <glm/glm.hpp>

struct ImDrawList;
struct ImFont;

namespace eng {
class Engine;
}

namespace app::desktop {

struct Fonts {
    ImFont* ui = nullptr;        // regular face at phone UI size (also the inspector's)
    ImFont* label = nullptr;     // large regular face for 3D labels, scaled down as needed
    ImFont* labelBold = nullptr; // large bold face
    // Every baked face by size, smallest first, for UI text of any size.
    std::vector<ImFont*> regular, bold;

    // The face that draws text of `pixels` most sharply: the smallest baked at about that size or
    // larger (downscaling blurs less than upscaling), else the largest.
    ImFont* Pick(float pixels, bool boldFace) const;
};

struct UiViewStats {
    int images = 0;
    int labels = 0;
};

// `display` is ImGui's display size (window points); the model's screen is eng::Input's screen
// size in pixels, which the front end keeps equal to the drawable. `hover` lets a free mouse
// highlight the button under it (off while the mouse is outside the window or over the inspector).
UiViewStats DrawUiModel(eng::Engine& engine, ImDrawList& drawList, const Fonts& fonts, glm::vec2 display,
                        bool hover = false);

} // namespace app::desktop
