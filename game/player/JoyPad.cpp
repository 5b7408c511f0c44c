/*
 * Moves the joystick's rectangles in canvas units while callers speak in screen pixels, so points
 * are converted on the way in and back on the way out. SetPosition snaps the base to the touch,
 * SetHandlePosition then eases base and knob toward the finger frame by frame, and Reset ends the
 * touch. OnCreate must run before these, as it finds the base rectangle and works out the knob's
 * range.
 */
#include "game/player/JoyPad.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
glm::vec2 MoveTowards2(glm::vec2 current, glm::vec2 target, float maxDelta) {
    const glm::vec3 r = eng::MoveTowards(glm::vec3(current, 0.0f), glm::vec3(target, 0.0f), maxDelta);
    return {r.x, r.y};
}
} // namespace

void JoyPad::Fields(eng::FieldVisitor& v) {
    eng::FieldRef(v, "Handle", Handle);
    eng::FieldRef(v, "Glow", Glow);
    v.Value("HandleFollowSpeed", HandleFollowSpeed);
    v.Value("Follow", Follow);
}

void JoyPad::OnCreate() {
    RectT = Object().GetComponent<eng::RectTransform>();
    HandleRange = 0.0f;
    if (eng::RectTransform* base = RectT.Get()) {
        const float knob = Handle ? Handle->Size().x : 0.0f;
        // With a base 200 wide and a knob 80 wide the range is 100 - 40 = 60, which keeps the
        // knob's edge inside the base. A knob wider than the base gives 0.
        HandleRange = std::max(0.0f, base->Size().x * 0.5f - knob * 0.5f);
    }
}

glm::vec2 JoyPad::ToCanvas(glm::vec2 screenPoint) const {
    if (eng::RectTransform* base = RectT.Get())
        if (eng::Canvas* canvas = base->RootCanvas()) return canvas->ScreenToCanvas(screenPoint);
    return screenPoint;
}

glm::vec2 JoyPad::ScreenPosition() const {
    eng::RectTransform* base = RectT.Get();
    if (!base) return {};
    if (eng::Canvas* canvas = base->RootCanvas()) return canvas->CanvasToScreen(base->CanvasPosition());
    return base->CanvasPosition();
}

glm::vec2 JoyPad::Pos() const {
    eng::RectTransform* base = RectT.Get();
    return base ? base->AnchoredPosition() : glm::vec2(0.0f);
}

void JoyPad::SetPosition(glm::vec2 screenPoint) {
    if (eng::RectTransform* base = RectT.Get()) base->SetCanvasPosition(ToCanvas(screenPoint));
    if (eng::RectTransform* knob = Handle.Get()) knob->SetAnchoredPosition({0.0f, 0.0f});
}

glm::vec2 JoyPad::SetHandlePosition(glm::vec2 screenPoint) {
    eng::RectTransform* base = RectT.Get();
    if (!base) return {};
    const float step = HandleFollowSpeed * GetEngine().GetTime().delta;
    // Nothing here enables or disables a canvas, so the root canvas holds for the whole call.
    eng::Canvas* canvas = base->RootCanvas();
    const glm::vec2 p = canvas ? canvas->ScreenToCanvas(screenPoint) : screenPoint;
    const glm::vec2 b = base->CanvasPosition();
    const glm::vec2 d = p - b;
    const float len = glm::length(d);
    bool baseMoved = false;
    // The base moves only as far as needed to bring the finger back to the rim: at distance 100
    // with range 60 the target lies 40 along the line. The len > 0 test avoids a division by zero
    // when the range is 0.
    if (Follow && len >= HandleRange && len > 0.0f) {
        const glm::vec2 target = b + d / len * (len - HandleRange);
        base->SetCanvasPosition(MoveTowards2(b, target, step));
        baseMoved = true;
    }
    glm::vec2 knobPos{0.0f};
    if (eng::RectTransform* knob = Handle.Get()) {
        // Uses the distance measured before the base moved this frame; beyond the range the knob's
        // goal is held on the rim.
        const glm::vec2 wanted = len > HandleRange && len > 0.0f ? d / len * HandleRange : d;
        knob->UpdateAnchoredPosition(
            [&](glm::vec2 current) { return knobPos = MoveTowards2(current, wanted, step); });
    }
    if (eng::GameObject* glow = Glow.Get()) {
        // A centred knob has no direction, so the glow keeps its last turn. A knob straight to the
        // right gives -90 degrees.
        if (glm::length(knobPos) > eng::kEpsilon) {
            // The glow's up axis points along the knob, turned in the screen plane.
            const float degrees = glm::degrees(std::atan2(-knobPos.x, knobPos.y));
            glow->SetLocalRotation(eng::AngleAxisDegrees(degrees, {0.0f, 0.0f, 1.0f}));
        }
    }
    // The knob and the glow sit below the base and do not move it.
    const glm::vec2 at = baseMoved ? base->CanvasPosition() : b;
    return canvas ? canvas->CanvasToScreen(at) : at;
}

void JoyPad::Reset() {
    if (eng::RectTransform* base = RectT.Get()) {
        base->SetOffsetMin({0.0f, 0.0f});
        base->SetOffsetMax({0.0f, 0.0f});
    }
    if (eng::GameObject* glow = Glow.Get()) glow->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (eng::RectTransform* knob = Handle.Get()) knob->SetAnchoredPosition({0.0f, 0.0f});
}

} // namespace game
