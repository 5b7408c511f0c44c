/*
 * Pure geometry and colour rules for UI elements, with no ImGui calls and no state kept between
 * calls. Fills are computed in the element's own space, where y points up, and come back as an
 * outline or as a fan around the centre. Text alignment works with y pointing down, so its caller
 * must pass an already projected box.
 */
#include "app/desktop/UiShapes.h"

#include <algorithm>
#include <cmath>

namespace app::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

// The point where a ray from the centre at `angle` (radians, 0 = right, counter-clockwise) leaves
// the rectangle: the square's perimeter stretched to the rectangle.
glm::vec2 PerimeterPoint(const eng::Rect& r, float angle) {
    // Dividing by the larger component puts the point on a square of half-size 1; that component
    // is at least about 0.707, so it cannot be zero. At 45 degrees a 200x100 rectangle gives the
    // centre plus (100, 50), exactly its corner.
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return r.Center() + r.size * 0.5f * (d / m);
}

} // namespace

FillShape FilledPart(const eng::Rect& rect, eng::FillMethod method, float amount, int origin,
                     bool clockwise) {
    FillShape out;
    // NaN passes through clamp unchanged, so it is turned into an empty fill first.
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    glm::vec2 lo = rect.min, hi = rect.Max();
    switch (method) {
    case eng::FillMethod::None:
        break;
    case eng::FillMethod::Horizontal:
        // Origin 1 fills from the right, any other value from the left. An amount of 0.25 on a
        // width of 200 keeps 50 units.
        if (origin == 1)
            lo.x = hi.x - rect.size.x * amount;
        else
            hi.x = lo.x + rect.size.x * amount;
        break;
    case eng::FillMethod::Vertical:
        if (origin == 1)
            lo.y = hi.y - rect.size.y * amount;
        else
            hi.y = lo.y + rect.size.y * amount;
        break;
    case eng::FillMethod::Radial: {
        if (amount <= 0.0f) return out;
        // Bottom, right, top, left, as angles from the right-hand side going counter-clockwise.
        static constexpr float kStart[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
        const float start = kStart[std::clamp(origin, 0, 3)];
        const float sweep = amount * 2.0f * kPi * (clockwise ? -1.0f : 1.0f);
        out.fan = true;
        out.points.push_back(rect.Center());
        out.points.push_back(PerimeterPoint(rect, start));
        // Between the ends only the corners (odd multiples of 45 degrees) bend the outline.
        const float step = 0.25f * kPi;
        const float dir = sweep < 0 ? -1.0f : 1.0f;
        // The nearest corner below the start. From the bottom, start / step is -2 and k is -3
        // (-135 degrees): a clockwise sweep uses it first, a counter-clockwise one skips it.
        float k = std::floor((start / step - 1.0f) / 2.0f) * 2.0f + 1.0f; // an odd multiple
        for (int guard = 0; guard < 12; ++guard, k += 2.0f * dir) {
            const float a = k * step;
            if ((a - start) * dir <= 1e-5f) continue;
            // Stops at a corner that coincides with the end, since the end point is added below
            // and would be doubled. An eighth of a turn from the bottom ends right on a corner.
            if ((a - (start + sweep)) * dir >= -1e-5f) break;
            out.points.push_back(PerimeterPoint(rect, a));
        }
        out.points.push_back(PerimeterPoint(rect, start + sweep));
        return out;
    }
    }
    // An empty fill or a rectangle without area returns no points, which the caller treats as
    // nothing to draw.
    if (hi.x - lo.x <= 0.0f || hi.y - lo.y <= 0.0f) return out;
    out.points = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    return out;
}

// Relies on the enum counting row by row from 0. Value 5 is column 2, row 1: a 60x20 block in a
// 100x40 box moves by (40, 10). A block larger than the box gives negative room and overhangs it.
glm::vec2 AlignBlock(glm::vec2 rectTopLeft, glm::vec2 rectSize, glm::vec2 size, eng::TextAlign align) {
    const int a = static_cast<int>(align);
    const int column = a % 3; // left, centre, right
    const int row = a / 3;    // top, middle, bottom
    const glm::vec2 room = rectSize - size;
    return rectTopLeft +
           glm::vec2(room.x * 0.5f * static_cast<float>(column), room.y * 0.5f * static_cast<float>(row));
}

// Shifts a line inside its block, on top of AlignBlock's offset: a 40 wide line in a 60 wide block
// moves 10 when centred.
float AlignLine(float blockWidth, float lineWidth, eng::TextAlign align) {
    return (blockWidth - lineWidth) * 0.5f * static_cast<float>(static_cast<int>(align) % 3);
}

glm::vec4 Tint(glm::vec4 color, ButtonLook look) {
    switch (look) {
    case ButtonLook::Normal:
        return color;
    case ButtonLook::Hovered:
        return {glm::vec3(color) * 0.92f, color.w};
    case ButtonLook::Pressed:
        return {glm::vec3(color) * 0.75f, color.w};
    case ButtonLook::Disabled:
        return {glm::vec3(color) * 0.78f, color.w * 0.5f};
    }
    return color;
}

// The match is case-sensitive and finds the word anywhere in the name.
bool IsBoldFont(std::string_view font) {
    return font.find("Bold") != std::string_view::npos || font.find("Golden") != std::string_view::npos;
}

} // namespace app::desktop
