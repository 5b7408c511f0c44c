/*
 * Turns the UI model into ImGui draw commands in one pass over the collected items. Each point
 * goes from element space to its root canvas, then to screen pixels with y up, and last to display
 * points with y down. Button looks are worked out once before the loop and only change the colour
 * an item is drawn with. Items are appended in the order collected, so later ones cover earlier
 * ones, and an element that cannot be mapped or has nothing to show is skipped and not counted.
 */
#include "app/desktop/UiModelView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include <imgui.h>

#include "app/desktop/UiShapes.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace app::desktop {

// Relies on the faces being sorted smallest first. For 20 pixels the limit is 17, so an 18 face is
// accepted and slightly enlarged rather than skipping to a much bigger one.
ImFont* Fonts::Pick(float pixels, bool boldFace) const {
    const std::vector<ImFont*>& faces = boldFace && !bold.empty() ? bold : regular;
    for (ImFont* f : faces)
        if (f->FontSize >= pixels * 0.85f) return f;
    // Without bold faces the regular list was searched instead; with both lists empty the result
    // is `ui`, which may be null, so callers must check it.
    return faces.empty() ? ui : faces.back();
}

namespace {

// Below this a label is unreadable and is left out; above it ImGui's vertex budget suffers.
constexpr float kMinTextPixels = 2.0f;
constexpr float kMaxTextPixels = 600.0f;

class View {
public:
    // `screen` divides here, so neither side may be zero. A 1080x1920 screen shown at 540x960
    // points gives a factor of 0.5 on both axes.
    View(glm::vec2 screen, glm::vec2 display, std::optional<glm::mat4> worldViewProjection)
        : screen_(screen), toDisplay_(display / screen), viewProjection_(worldViewProjection) {}

    // A point of a root canvas's space in display points (origin top-left, y down).
    std::optional<ImVec2> ToDisplay(const eng::Canvas& root, glm::vec2 canvasPoint) const {
        glm::vec2 s;
        if (root.IsScreenSpace()) {
            s = root.CanvasToScreen(canvasPoint);
        } else {
            // World-space canvases are seen through the main camera; nothing behind it is drawn.
            if (!viewProjection_) return std::nullopt;
            const glm::vec3 world = root.Object().TransformPoint(glm::vec3(canvasPoint, 0.0f));
            const glm::vec4 clip = *viewProjection_ * glm::vec4(world, 1.0f);
            // Rejects points behind the camera or almost level with it before the division by w,
            // which would mirror or blow them up.
            if (clip.w < 1e-3f) return std::nullopt;
            // Clip space runs from -1 to 1, so x = 0 on a 1080 wide screen becomes 0.5 and then
            // pixel 540.
            s = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen_;
        }
        // Both branches yield y counted from the bottom while ImGui counts from the top, hence the
        // flip before scaling.
        return ImVec2(s.x * toDisplay_.x, (screen_.y - s.y) * toDisplay_.y);
    }

    std::optional<ImVec2> Map(const eng::UiDrawItem& item, glm::vec2 local) const {
        return ToDisplay(*item.rootCanvas, eng::Apply(item.canvasFromLocal, local));
    }

private:
    glm::vec2 screen_;
    glm::vec2 toDisplay_;
    std::optional<glm::mat4> viewProjection_;
};

ImU32 ToColor(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w, 0.0f, 1.0f)));
}

float Distance(ImVec2 a, ImVec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The object of the nearest button from the element under `screen` up to its canvas.
const eng::GameObject* ButtonAt(const eng::UiSystem& ui, glm::vec2 screen) {
    // A press usually lands on a child such as a label, so the walk goes up to the button that
    // owns it. The canvas object itself is still tested before the walk stops.
    for (const eng::GameObject* o = ui.Raycast(screen); o; o = o->Parent()) {
        if (o->GetComponent<eng::Button>()) return o;
        if (eng::IsRootCanvasObject(*o)) break;
    }
    return nullptr;
}

// How each button looks this frame: pressed under a held pointer, hovered under a free mouse.
class ButtonLooks {
public:
    // Without input both members stay empty, so buttons look normal or disabled. Several touches
    // can press several buttons at once, but at most one button is hovered.
    ButtonLooks(const eng::UiSystem& ui, const eng::Input* input, bool hover) {
        if (!input) return;
        for (const eng::Touch& t : input->Touches())
            if (t.phase != eng::TouchPhase::Ended)
                if (const eng::GameObject* b = ButtonAt(ui, t.position)) pressed_[b] = true;
        if (hover && !input->PointerHeld() && input->PrimaryPointerId() == eng::kMousePointerId)
            hovered_ = ButtonAt(ui, input->PointerPosition());
    }

    // The order of the tests is the priority: disabled beats pressed, and pressed beats hovered.
    // Only a graphic on the button's own object is tinted; a child label has no Button and stays
    // normal.
    ButtonLook Of(const eng::GameObject& o) const {
        const auto* button = o.GetComponent<eng::Button>();
        if (!button) return ButtonLook::Normal;
        if (!button->IsInteractable()) return ButtonLook::Disabled;
        if (pressed_.count(&o)) return ButtonLook::Pressed;
        if (hovered_ == &o) return ButtonLook::Hovered;
        return ButtonLook::Normal;
    }

private:
    // Used as a set: only the presence of a key counts. The keys are plain pointers, good only
    // while the objects live, so an instance should not outlast the draw.
    std::unordered_map<const eng::GameObject*, bool> pressed_;
    const eng::GameObject* hovered_ = nullptr;
};

bool DrawImage(const View& view, ImDrawList& list, const eng::UiDrawItem& item, const eng::Image& image,
               ImU32 color) {
    const FillShape shape = FilledPart(item.localRect, image.fillMethod, image.FillAmount(), image.fillOrigin,
                                       image.fillClockwise);
    if (shape.points.size() < 3) return false;
    std::vector<ImVec2> points;
    points.reserve(shape.points.size());
    for (glm::vec2 p : shape.points) {
        const std::optional<ImVec2> d = view.Map(item, p);
        // Points are gathered before anything is written to the list, so one point that cannot be
        // mapped drops the whole image without leaving half a shape.
        if (!d) return false;
        points.push_back(*d);
    }
    if (!shape.fan) {
        list.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), color);
        return true;
    }
    // A fan around the centre is not convex past half a turn, so it is written as triangles.
    const int n = static_cast<int>(points.size());
    // The triangles are drawn with the font atlas bound, so every vertex samples its white texel
    // to get the plain colour.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // A fan of n points has n - 2 triangles. A half-filled image has 5 points: the centre, two
    // ends and two corners, giving 3 triangles and 9 indices. Exactly the reserved amounts must be
    // written below.
    list.PrimReserve((n - 2) * 3, n);
    // Read after the reserve, which may start a new vertex offset, and before the writes, which
    // advance the counter.
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (const ImVec2& p : points)
        list.PrimWriteVtx(p, uv, color);
    for (int i = 1; i + 1 < n; ++i) {
        list.PrimWriteIdx(base);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
    return true;
}

int Utf8Length(char lead) {
    const auto c = static_cast<unsigned char>(lead);
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// Points into the string given to BreakLines, which must stay alive and unchanged while the lines
// are used. The width is that of the trimmed text.
struct Line {
    const char* begin;
    const char* end;
    float width;
};

// Breaks text into lines at its newlines and, when `wrap` is positive, between words to fit.
std::vector<Line> BreakLines(const ImFont& font, float pixels, const std::string& text, float wrap) {
    std::vector<Line> lines;
    const float scale = pixels / font.FontSize;
    const char* s = text.c_str();
    const char* const end = s + text.size();
    for (;;) {
        const char* eol = std::find(s, end, '\n');
        const char* p = s;
        // The body runs at least once, so an empty line still yields an entry and keeps its
        // height: "a\n\nb" gives three lines.
        do {
            const char* cut = eol;
            if (wrap > 0.0f) {
                cut = font.CalcWordWrapPositionA(scale, p, eol, wrap);
                // Takes at least one whole character, without passing the line's end, so the loop
                // always advances.
                if (cut <= p) cut = std::min(eol, p + Utf8Length(*p)); // too narrow for a word
            }
            const char* trimmed = cut;
            while (trimmed > p && (trimmed[-1] == ' ' || trimmed[-1] == '\t'))
                --trimmed;
            const float width = font.CalcTextSizeA(pixels, FLT_MAX, 0.0f, p, trimmed).x;
            lines.push_back({p, trimmed, width});
            p = cut;
            // Blanks at a wrap point are dropped so the next line starts at a word; blanks that
            // open the text or follow a newline stay.
            while (p < eol && (*p == ' ' || *p == '\t'))
                ++p;
        } while (p < eol);
        if (eol == end) break;
        s = eol + 1;
    }
    return lines;
}

bool DrawLabel(const View& view, ImDrawList& list, const Fonts& fonts, const eng::UiDrawItem& item,
               const eng::Text& text, ImU32 color) {
    if (text.text.empty()) return false;
    const eng::Rect& r = item.localRect;
    const glm::vec2 corners[4] = {r.min, {r.Max().x, r.min.y}, r.Max(), {r.min.x, r.Max().y}};
    // Becomes the upright box around the mapped corners, which serves for wrapping and alignment
    // when the element is turned.
    ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
    for (glm::vec2 c : corners) {
        const std::optional<ImVec2> d = view.Map(item, c);
        if (!d) return false;
        lo = ImVec2(std::min(lo.x, d->x), std::min(lo.y, d->y));
        hi = ImVec2(std::max(hi.x, d->x), std::max(hi.y, d->y));
    }
    // The size of one unit of the element, measured upwards from its centre, sets the text size;
    // text is drawn upright even on a turned element.
    const std::optional<ImVec2> c0 = view.Map(item, r.Center());
    const std::optional<ImVec2> c1 = view.Map(item, r.Center() + glm::vec2(0.0f, 1.0f));
    if (!c0 || !c1) return false;
    const float pixels = text.fontSize * Distance(*c0, *c1);
    // Written as a negated test so that a NaN size is rejected too.
    if (!(pixels >= kMinTextPixels)) return false;
    const float size = std::min(pixels, kMaxTextPixels);
    ImFont* font = fonts.Pick(size, IsBoldFont(text.font));
    if (!font) return false;

    const glm::vec2 box(hi.x - lo.x, hi.y - lo.y);
    // A box narrower than the text size turns wrapping off, as it would otherwise break to about a
    // character a line.
    const std::vector<Line> lines = BreakLines(*font, size, text.text, box.x >= size ? box.x : 0.0f);
    float blockWidth = 0.0f;
    for (const Line& l : lines)
        blockWidth = std::max(blockWidth, l.width);
    const glm::vec2 block(blockWidth, size * static_cast<float>(lines.size()));
    const glm::vec2 origin = AlignBlock({lo.x, lo.y}, box, block, text.alignment);
    float y = origin.y;
    for (const Line& l : lines) {
        const float x = origin.x + AlignLine(blockWidth, l.width, text.alignment);
        // Empty lines draw nothing but still move y down. Positions are rounded to whole points to
        // keep glyphs crisp.
        if (l.end > l.begin)
            list.AddText(font, size, ImVec2(std::round(x), std::round(y)), color, l.begin, l.end);
        y += size;
    }
    return true;
}

} // namespace

UiViewStats DrawUiModel(eng::Engine& engine, ImDrawList& drawList, const Fonts& fonts, glm::vec2 display,
                        bool hover) {
    UiViewStats stats;
    const auto* ui = engine.FindState<eng::UiSystem>();
    if (!ui) return stats;
    const auto* input = engine.FindState<eng::Input>();
    const glm::vec2 screen = glm::vec2(input ? input->ScreenSize() : glm::ivec2(1080, 1920));
    std::optional<glm::mat4> viewProjection;
    // With no main camera the matrix stays empty and world-space items are skipped, while
    // screen-space ones still draw.
    if (const eng::Camera* camera = eng::Camera::Main(engine)) viewProjection = camera->ViewProjection();
    const View view(screen, display, viewProjection);
    const ButtonLooks looks(*ui, input, hover);

    std::vector<eng::UiDrawItem> items;
    ui->CollectDrawItems(items);
    for (const eng::UiDrawItem& item : items) {
        // Half of one 8-bit step, about 0.002: anything at or below it would round to an alpha of
        // zero.
        if (item.alpha <= 0.5f / 255.0f) continue; // a touch area or a faded-out panel
        const glm::vec4 base(glm::vec3(item.graphic->color), item.alpha);
        const ImU32 color = ToColor(Tint(base, looks.Of(item.graphic->Object())));
        if (const auto* image = dynamic_cast<const eng::Image*>(item.graphic)) {
            // The bool adds 0 or 1, so the stats count elements drawn, not items visited.
            stats.images += DrawImage(view, drawList, item, *image, color);
        } else if (const auto* text = dynamic_cast<const eng::Text*>(item.graphic)) {
            stats.labels += DrawLabel(view, drawList, fonts, item, *text, color);
        }
    }
    return stats;
}

} // namespace app::desktop
