// Draws the engine's UI model (canvases, rectangles, images with fill, texts, buttons, canvas
// groups) over the 3D scene with ImGui's draw lists, reading the model and changing nothing.
//
// Integration point: engine/ui is not part of this build yet, so this draws nothing. Once it is,
// walk its canvases in sorting order here: rectangles come from RectTransform, images fill by
// their fill amount, texts use Fonts::ui scaled by the canvas scale, and canvas group alpha
// multiplies everything below it. Pointer routing to the topmost element stays in engine/ui.
#pragma once
#include <glm/glm.hpp>

struct ImDrawList;
struct ImFont;

namespace eng {
class Engine;
}

namespace app::desktop {

struct Fonts {
    ImFont* ui = nullptr;        // regular face at phone UI size
    ImFont* label = nullptr;     // large regular face for 3D labels, scaled down as needed
    ImFont* labelBold = nullptr; // large bold face
};

void DrawUiModel(eng::Engine& engine, ImDrawList& drawList, const Fonts& fonts, glm::vec2 screenPixels);

} // namespace app::desktop
