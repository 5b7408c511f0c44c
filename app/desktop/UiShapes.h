// The geometry of UI images and labels as the desktop draws them, in an element's local space
// (y up), kept apart from ImGui so it can be checked on its own.
#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace app::desktop {

// The visible part of an image. A fan is its first point (the centre) joined to each pair of
// following points; otherwise the points are one convex polygon. Empty when nothing shows.
struct FillShape {
    bool fan = false;
    std::vector<glm::vec2> points;
};

// Horizontal fills grow from the left (origin 0) or the right (1); vertical ones from the bottom
// (0) or the top (1); radial ones sweep around the centre from the bottom (0), right (1), top (2)
// or left (3), clockwise unless asked otherwise. The sweep is linear in angle.
FillShape FilledPart(const eng::Rect& rect, eng::FillMethod method, float amount, int origin, bool clockwise);

// Where a block of text of `size` sits inside `rect` for an alignment: its top-left corner in a
// y-down space (the screen's), given the rectangle's top-left corner and size in that space.
glm::vec2 AlignBlock(glm::vec2 rectTopLeft, glm::vec2 rectSize, glm::vec2 size, eng::TextAlign align);
// Horizontal offset of one line of `lineWidth` in a block of `blockWidth`.
float AlignLine(float blockWidth, float lineWidth, eng::TextAlign align);

// Colour multipliers for a button's own graphics: pressed, hovered, not interactable.
enum class ButtonLook { Normal, Hovered, Pressed, Disabled };
glm::vec4 Tint(glm::vec4 color, ButtonLook look);

// True for font names drawn with the bold face ("Bold", "Golden").
bool IsBoldFont(std::string_view font);

} // namespace app::desktop
